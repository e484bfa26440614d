/*
 * Writes numbers, durations and dates as log text and joins named values into a record's form. The
 * header's templates pick the toText overload for a value and pass its text to raw, which adds the
 * separators.
 */
#include "core/textform.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace vireo {

QString toText(double number) {
    // Below 1e15 a double holds whole numbers exactly, so 7 is written "7.0"; larger and
    // fractional values take the shortest digits that read back the same.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(number, 'f', 1);
    if (std::isnan(number)) return QStringLiteral("NaN");
    if (std::isinf(number)) return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString toText(std::chrono::milliseconds duration) {
    qint64 ms = duration.count();
    const bool negative = ms < 0;
    // Negating in unsigned arithmetic keeps the most negative count from overflowing. -3725004 ms
    // becomes "-1:02:05.004".
    const quint64 total = negative ? quint64(0) - quint64(ms) : quint64(ms);
    const quint64 hours = total / 3'600'000, minutes = total / 60'000 % 60, seconds = total / 1000 % 60,
                  millis = total % 1000;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(millis, 3, 10, QLatin1Char('0'));
}

QString dateText(qint64 epochMs) {
    return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
           QLatin1Char('Z');
}

QString dateText(const std::optional<qint64>& epochMs) {
    return epochMs ? dateText(*epochMs) : QStringLiteral("null");
}

TextForm& TextForm::raw(QStringView name, const QString& text) {
    if (!m_first) m_text += QStringLiteral(", ");
    m_first = false;
    m_text += name;
    m_text += QStringLiteral(": ");
    m_text += text;
    return *this;
}

} // namespace vireo
