#pragma once

#include <QString>
#include <memory>

namespace vireo {

// Dates written in the interface language. The programme lists' day keys use the "MMMEd"
// skeleton (abbreviated month, day and weekday) in the best pattern of the language, for the UTC
// date of an instant ("Fri, Mar 1" in English, "Fr., 1. März" in German); the guide's day label a
// fixed pattern in local time (local(..., "EEE dd"): "Fri 01", "Fr. 01"). Not thread-safe; one
// per user.
class DayFormat {
public:
    explicit DayFormat(const QString& languageCode);
    static DayFormat local(const QString& languageCode, const QString& pattern);
    ~DayFormat();
    DayFormat(DayFormat&&) noexcept;
    DayFormat& operator=(DayFormat&&) noexcept;

    QString format(qint64 utcMs) const;
    // The pattern ICU chose ("EEE, MMM d").
    QString pattern() const;

private:
    DayFormat();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vireo
