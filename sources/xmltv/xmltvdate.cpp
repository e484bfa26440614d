/*
 * Turns a guide time into UTC milliseconds with plain integer arithmetic, without a date class or
 * the local time zone. One template, parseDate, serves both text types; the small overloads at the
 * top hide how UTF-16 and UTF-8 text differ. It splits the text at blanks, checks the digits and
 * ranges, then combines the day number, the time of day and the offset. A text that fails a check
 * ends in fail(), which throws with the whole text in the message.
 */
#include "sources/xmltv/xmltvdate.h"

#include "core/apperror.h"

namespace vireo {
namespace {

[[noreturn]] void fail(QStringView text) {
    throw AppError(QStringLiteral("Invalid date format ") + text.toString());
}
[[noreturn]] void fail(std::string_view text) {
    throw AppError(QStringLiteral("Invalid date format ") + QString::fromUtf8(text.data(), qsizetype(text.size())));
}

// The digits and offsets are ASCII, so UTF-8 bytes and UTF-16 units are read alike.
inline char16_t unitAt(QStringView s, qsizetype i) { return s[i].unicode(); }
// The cast keeps bytes from 0x80 up from turning negative where char is signed.
inline char16_t unitAt(std::string_view s, qsizetype i) { return static_cast<unsigned char>(s[size_t(i)]); }
inline qsizetype lengthOf(QStringView s) { return s.size(); }
inline qsizetype lengthOf(std::string_view s) { return qsizetype(s.size()); }
inline QStringView part(QStringView s, qsizetype from, qsizetype n) { return s.mid(from, n); }
inline std::string_view part(std::string_view s, qsizetype from, qsizetype n) { return s.substr(size_t(from), size_t(n)); }
inline qsizetype blankAt(QStringView s, qsizetype from) { return s.indexOf(u' ', from); }
inline qsizetype blankAt(std::string_view s, qsizetype from) {
    const size_t at = s.find(' ', size_t(from));
    return at == std::string_view::npos ? -1 : qsizetype(at);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // the shifted year.
    y -= m <= 2;
    // Rounds down for negative years too, so that yoe stays within 0 to 399.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days; 719468 moves day zero from 0000-03-01 to 1970-01-01. For
    // 2024-01-05: y 2023, era 5, yoe 23, doy 310, doe 8710, result 19727.
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

bool isLeap(qint64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(qint64 y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

template <typename View>
bool digitsAt(View s, qsizetype from, qsizetype count, int& out) {
    // The caller must have checked that the range lies inside the text. On a non-digit, out keeps
    // its old value.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = unitAt(s, i);
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

// "Z", "+HH", "+HHMM" or "+HH:MM" in minutes east of UTC.
template <typename View>
bool parseOffset(View s, int& minutes) {
    const qsizetype n = lengthOf(s);
    if (n == 1 && (unitAt(s, 0) == u'Z' || unitAt(s, 0) == u'z')) {
        minutes = 0;
        return true;
    }
    if (n < 3 || (unitAt(s, 0) != u'+' && unitAt(s, 0) != u'-')) return false;
    int hours = 0, mins = 0;
    if (!digitsAt(s, 1, 2, hours)) return false;
    if (n == 5) {
        if (!digitsAt(s, 3, 2, mins)) return false;
    } else if (n == 6) {
        if (unitAt(s, 3) != u':' || !digitsAt(s, 4, 2, mins)) return false;
    } else if (n != 3) {
        return false;
    }
    if (hours > 23 || mins > 59) return false;
    minutes = (hours * 60 + mins) * (unitAt(s, 0) == u'-' ? -1 : 1);
    return true;
}

template <typename View>
qint64 parseDate(View text) {
    // The first two blank-separated parts: the digits and the offset.
    View first, second;
    int parts = 0;
    qsizetype i = 0;
    const qsizetype n = lengthOf(text);
    // With "<=" a text that ends in its first blank still gets a second, empty part, as does a
    // doubled blank; parseOffset then rejects it. Whatever follows the second part is not looked
    // at.
    while (i <= n && parts < 2) {
        qsizetype j = blankAt(text, i);
        if (j < 0) j = n;
        (parts == 0 ? first : second) = part(text, i, j - i);
        ++parts;
        i = j + 1;
    }
    if (parts < 2 || lengthOf(first) < 12) fail(text);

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
    // An offset east of UTC is subtracted: "20240105203000 +0100" gives 19727 * 1440 + 1230 - 60 =
    // 28408050 minutes, which is 19:30 UTC.
    const qint64 minutes = days * 1440 + hour * 60 + minute - offsetMinutes;
    return minutes * 60'000;
}

} // namespace

qint64 parseXmltvDate(QStringView text) { return parseDate(text); }
qint64 parseXmltvDate(std::string_view utf8) { return parseDate(utf8); }

} // namespace vireo
