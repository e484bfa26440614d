/*
 * Turns ISO-8601 text into microseconds since 1970 UTC and back. Parsing moves one position
 * through the text from left to right; the small readers advance it only when they match, so a
 * failed try leaves it in place for the next alternative. Date, time and zone are gathered and
 * checked first, then joined into whole seconds: by plain arithmetic when a zone was given,
 * through QDateTime's local time otherwise. Writing splits seconds from fraction by flooring, so
 * instants before 1970 keep a non-negative fraction.
 */
#include "core/sync/utctime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace vireo {

namespace {

// Reads exactly n digits at pos.
std::optional<int> digits(QStringView text, qsizetype& pos, int n) {
    if (pos + n > text.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[pos + i];
        // isDigit also accepts the digits of other scripts; the upper bound leaves only 0 to 9,
        // which the subtraction below relies on.
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    pos += n;
    return value;
}

bool take(QStringView text, qsizetype& pos, char c) {
    if (pos < text.size() && text[pos] == QLatin1Char(c)) {
        ++pos;
        return true;
    }
    return false;
}

// Rounds down where C++ division rounds toward zero: -1500 by 1000 gives -2, not -1.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

std::optional<UtcTime> UtcTime::parseIso8601(QStringView text) {
    qsizetype pos = 0;
    int sign = 1;
    if (take(text, pos, '-')) sign = -1;
    else take(text, pos, '+');
    auto year = digits(text, pos, 4);
    if (!year) return std::nullopt;
    const bool extendedDate = take(text, pos, '-'); // "2024-03-05", or the basic "20240305"
    auto month = digits(text, pos, 2);
    if (!month || (extendedDate && !take(text, pos, '-'))) return std::nullopt;
    auto day = digits(text, pos, 2);
    if (!day) return std::nullopt;
    const QDate date(sign * *year, *month, *day);
    if (!date.isValid()) return std::nullopt;

    int hour = 0, minute = 0, second = 0;
    qint64 fractionMicros = 0;
    std::optional<qint64> offsetSeconds;
    if (pos < text.size()) {
        if (!take(text, pos, 'T') && !take(text, pos, 't') && !take(text, pos, ' ')) return std::nullopt;
        auto h = digits(text, pos, 2);
        if (!h) return std::nullopt;
        hour = *h;
        const bool extended = take(text, pos, ':');
        // Minutes may be left out ("18Z"), since a failed read leaves pos at the zone; after a
        // colon they are required.
        if (auto m = digits(text, pos, 2)) {
            minute = *m;
            if ((!extended || take(text, pos, ':')) && pos < text.size() && text[pos].isDigit()) {
                auto s = digits(text, pos, 2);
                if (!s) return std::nullopt;
                second = *s;
                if (take(text, pos, '.') || take(text, pos, ',')) {
                    int count = 0;
                    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() <= '9') {
                        // Digits past the sixth are read but dropped, not rounded; a shorter
                        // fraction is padded below, so ".12" becomes 120000.
                        if (count < 6) fractionMicros = fractionMicros * 10 + (text[pos].unicode() - '0');
                        ++count;
                        ++pos;
                    }
                    if (count == 0) return std::nullopt;
                    for (int i = count; i < 6; ++i) fractionMicros *= 10;
                }
            }
        } else if (extended) {
            return std::nullopt;
        }
        if (take(text, pos, 'Z') || take(text, pos, 'z')) {
            offsetSeconds = 0;
        } else if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))) {
            const int offsetSign = text[pos] == QLatin1Char('-') ? -1 : 1;
            ++pos;
            auto oh = digits(text, pos, 2);
            if (!oh) return std::nullopt;
            int om = 0;
            take(text, pos, ':');
            if (pos < text.size()) {
                auto m = digits(text, pos, 2);
                if (!m) return std::nullopt;
                om = *m;
            }
            offsetSeconds = offsetSign * (*oh * 3600 + om * 60);
        }
        if (pos != text.size()) return std::nullopt;
    }
    // Hour 24 passes only as exact midnight. The zoned branch needs no special case for it, as 24
    // * 3600 seconds already reach the next day.
    if (hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second || fractionMicros))) return std::nullopt;

    qint64 wholeSeconds;
    if (offsetSeconds) {
        const qint64 days = QDate(1970, 1, 1).daysTo(date);
        // The offset tells how far the written time is ahead of UTC, so it is subtracted:
        // 18:04:09+01:00 gives 17:04:09 UTC.
        wholeSeconds = days * 86400 + hour * 3600 + minute * 60 + second - *offsetSeconds;
    } else {
        // Local time; 24:00 is the next day's midnight.
        QDateTime local(hour == 24 ? date.addDays(1) : date, QTime(hour == 24 ? 0 : hour, minute, second), Qt::LocalTime);
        if (!local.isValid()) return std::nullopt;
        wholeSeconds = floorDiv(local.toMSecsSinceEpoch(), 1000);
    }
    // The fraction counts forward before 1970 too: 1969-12-31T23:59:59.5Z is second -1 plus
    // 500000, so -500000.
    return UtcTime(wholeSeconds * 1'000'000 + fractionMicros);
}

QString UtcTime::toIso8601() const {
    const qint64 seconds = floorDiv(m_micros, 1'000'000);
    const qint64 fraction = m_micros - seconds * 1'000'000;
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    QString out = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss."));
    out += QStringLiteral("%1").arg(fraction / 1000, 3, 10, QLatin1Char('0'));
    if (fraction % 1000) out += QStringLiteral("%1").arg(fraction % 1000, 3, 10, QLatin1Char('0'));
    return out + QLatin1Char('Z');
}

} // namespace vireo
