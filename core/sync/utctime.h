#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace vireo {

// An instant with microsecond precision (QDateTime keeps only milliseconds), as the sync
// documents carry it.
class UtcTime {
public:
    UtcTime() = default;
    static UtcTime fromMicros(qint64 micros) { return UtcTime(micros); }
    static UtcTime fromMillis(qint64 ms) { return UtcTime(ms * 1000); }

    // Any ISO-8601 date and time ("2024-03-05T18:04:09.120345+01:00", "…Z", "2024-03-05 18:04",
    // "2024-03-05"); a text without a zone designator is local time. None for anything else.
    static std::optional<UtcTime> parseIso8601(QStringView text);

    qint64 micros() const { return m_micros; }
    // Milliseconds since the epoch, the sub-millisecond part dropped (toward zero).
    qint64 millis() const { return m_micros / 1000; }

    // UTC, milliseconds always and microseconds when there are any: "2024-03-05T17:04:09.120Z",
    // "2024-03-05T17:04:09.120345Z".
    QString toIso8601() const;
    QString toString() const { return toIso8601(); }

    auto operator<=>(const UtcTime&) const = default;

private:
    explicit UtcTime(qint64 micros) : m_micros(micros) {}
    qint64 m_micros = 0;
};

} // namespace vireo
