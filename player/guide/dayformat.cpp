/*
 * Turns an instant into a short day text through ICU. The constructor does the costly work: it
 * asks ICU's pattern generator for the locale's best pattern, builds one formatter from it and
 * fixes the formatter's time zone. After that, format() only runs the stored formatter and
 * converts the result to a QString.
 */
#include "player/guide/dayformat.h"

#include <QTimeZone>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace vireo {

struct DayFormat::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
    QString pattern;
};

namespace {

QString toQString(const icu::UnicodeString& text) {
    // Both types hold UTF-16, so the buffer is copied without conversion. The length is passed
    // because ICU's buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale localeOf(const QString& languageCode) {
    return icu::Locale(languageCode.isEmpty() ? "en" : languageCode.toLatin1().constData());
}

// The pattern in the locale, or in English when ICU cannot make it.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const icu::UnicodeString& pattern, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_SUCCESS(status)) return format;
    // ICU calls do nothing when they are handed a failed status, so it is reset before the second
    // attempt.
    status = U_ZERO_ERROR;
    return std::make_unique<icu::SimpleDateFormat>(pattern, icu::Locale::getEnglish(), status);
}

} // namespace

DayFormat::DayFormat(const QString& languageCode, Zone zone) : d(std::make_unique<Impl>()) {
    const icu::Locale locale = localeOf(languageCode);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::UnicodeString pattern = U_SUCCESS(status) ? generator->getBestPattern(icu::UnicodeString("MMMEd"), status)
                                                   : icu::UnicodeString("EEE, MMM d");
    // Covers a failure of getBestPattern() itself; the choice above only covers a generator that
    // could not be created.
    if (U_FAILURE(status)) pattern = icu::UnicodeString("EEE, MMM d");
    d->format = makeFormat(pattern, locale);
    d->pattern = toQString(pattern);
    if (zone == Zone::Utc) {
        // The formatter takes ownership of the zone, so the raw pointer is not deleted here.
        d->format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
        return;
    }
    // The zone Qt writes local times in, so the day agrees with the clock texts beside it.
    const QByteArray local = QTimeZone::systemTimeZoneId();
    d->format->adoptTimeZone(local.isEmpty() ? icu::TimeZone::createDefault() : icu::TimeZone::createTimeZone(local.constData()));
}

DayFormat::~DayFormat() = default;
DayFormat::DayFormat(DayFormat&&) noexcept = default;
DayFormat& DayFormat::operator=(DayFormat&&) noexcept = default;

QString DayFormat::format(qint64 utcMs) const {
    icu::UnicodeString out;
    d->format->format(static_cast<UDate>(utcMs), out);
    return toQString(out);
}

QString DayFormat::pattern() const { return d->pattern; }

} // namespace vireo
