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
    status = U_ZERO_ERROR;
    return std::make_unique<icu::SimpleDateFormat>(pattern, icu::Locale::getEnglish(), status);
}

} // namespace

DayFormat::DayFormat() : d(std::make_unique<Impl>()) {}

DayFormat::DayFormat(const QString& languageCode) : DayFormat() {
    const icu::Locale locale = localeOf(languageCode);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::UnicodeString pattern = U_SUCCESS(status) ? generator->getBestPattern(icu::UnicodeString("MMMEd"), status)
                                                   : icu::UnicodeString("EEE, MMM d");
    if (U_FAILURE(status)) pattern = icu::UnicodeString("EEE, MMM d");
    d->format = makeFormat(pattern, locale);
    d->format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    d->pattern = toQString(pattern);
}

DayFormat DayFormat::local(const QString& languageCode, const QString& pattern) {
    DayFormat out;
    out.d->format = makeFormat(icu::UnicodeString(reinterpret_cast<const char16_t*>(pattern.utf16()), int32_t(pattern.size())),
                               localeOf(languageCode));
    // The zone Qt writes local times in, so the label agrees with the clock texts beside it.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    out.d->format->adoptTimeZone(zone.isEmpty() ? icu::TimeZone::createDefault()
                                                : icu::TimeZone::createTimeZone(zone.constData()));
    out.d->pattern = pattern;
    return out;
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
