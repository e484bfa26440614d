#pragma once

#include <QString>
#include <memory>

namespace vireo {

// Day keys of the programme lists: the "MMMEd" skeleton (abbreviated month, day and weekday) in
// the best pattern of a language, written for the UTC date of an instant ("Fri, Mar 1" in English,
// "Fr., 1. März" in German). Not thread-safe; one per user.
class DayFormat {
public:
    explicit DayFormat(const QString& languageCode);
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
