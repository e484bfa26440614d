#include "player/guide/dayformat.h"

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
} // namespace

DayFormat::DayFormat(const QString& languageCode) : d(std::make_unique<Impl>()) {
    const icu::Locale locale(languageCode.isEmpty() ? "en" : languageCode.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::UnicodeString pattern = U_SUCCESS(status) ? generator->getBestPattern(icu::UnicodeString("MMMEd"), status)
                                                   : icu::UnicodeString("EEE, MMM d");
    if (U_FAILURE(status)) pattern = icu::UnicodeString("EEE, MMM d");
    status = U_ZERO_ERROR;
    d->format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        d->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("EEE, MMM d"), icu::Locale::getEnglish(), status);
    }
    d->format->adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    d->pattern = toQString(pattern);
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
