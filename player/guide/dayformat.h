#pragma once

#include <QString>
#include <memory>

namespace vireo {

// Days written in the interface language: the "MMMEd" skeleton (abbreviated month, day and
// weekday) in the best pattern of the language ("Fri, Mar 1" in English, "Fr., 1. März" in
// German). The programme lists key their days by the UTC date of an instant; the guide writes the
// local date, the day its clock texts are in. Not thread-safe; one per user.
class DayFormat {
public:
    enum class Zone { Utc, Local };
    explicit DayFormat(const QString& languageCode, Zone zone = Zone::Utc);
    ~DayFormat();
    DayFormat(DayFormat&&) noexcept;
    DayFormat& operator=(DayFormat&&) noexcept;

    QString format(qint64 utcMs) const;
    // The pattern ICU chose ("EEE, MMM d").
    QString pattern() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vireo
