#include "sources/xmltv/xmltvdate.h"

#include "core/apperror.h"

namespace vireo {
namespace {

[[noreturn]] void fail(QStringView text) {
    throw AppError(QStringLiteral("Invalid date format ") + text.toString());
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

bool isLeap(qint64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(qint64 y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool digitsAt(QStringView s, qsizetype from, qsizetype count, int& out) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

// "Z", "+HH", "+HHMM" or "+HH:MM" in minutes east of UTC.
bool parseOffset(QStringView s, int& minutes) {
    if (s == u"Z" || s == u"z") {
        minutes = 0;
        return true;
    }
    if (s.size() < 3 || (s[0] != u'+' && s[0] != u'-')) return false;
    int hours = 0, mins = 0;
    if (!digitsAt(s, 1, 2, hours)) return false;
    if (s.size() == 5) {
        if (!digitsAt(s, 3, 2, mins)) return false;
    } else if (s.size() == 6) {
        if (s[3] != u':' || !digitsAt(s, 4, 2, mins)) return false;
    } else if (s.size() != 3) {
        return false;
    }
    if (hours > 23 || mins > 59) return false;
    minutes = (hours * 60 + mins) * (s[0] == u'-' ? -1 : 1);
    return true;
}

} // namespace

qint64 parseXmltvDate(QStringView text) {
    // The first two blank-separated parts: the digits and the offset.
    QStringView first, second;
    int part = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i <= n && part < 2) {
        qsizetype j = text.indexOf(u' ', i);
        if (j < 0) j = n;
        (part == 0 ? first : second) = text.mid(i, j - i);
        ++part;
        i = j + 1;
    }
    if (part < 2 || first.size() < 12) fail(text);

    int year, month, day, hour, minute;
    if (!digitsAt(first, 0, 4, year) || !digitsAt(first, 4, 2, month) || !digitsAt(first, 6, 2, day)
        || !digitsAt(first, 8, 2, hour) || !digitsAt(first, 10, 2, minute))
        fail(text);
    if (month < 1 || month > 12 || day < 1 || day > static_cast<int>(daysInMonth(year, month))
        || hour > 23 || minute > 59)
        fail(text);
    int offsetMinutes = 0;
    if (!parseOffset(second, offsetMinutes)) fail(text);

    const qint64 days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const qint64 minutes = days * 1440 + hour * 60 + minute - offsetMinutes;
    return minutes * 60'000;
}

} // namespace vireo
