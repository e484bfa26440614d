#pragma once

#include <QMetaType>
#include <QString>
#include <optional>

namespace vireo {

// One guide programme. start and end are UTC instants in ms, already moved by the source's offset.
struct EpgProgram {
    QString epgId; // the channel's id in the guide data
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> visual; // image address
    qint64 start = 0;
    qint64 end = 0;
    QString toString() const;
    bool operator==(const EpgProgram&) const = default;
};

} // namespace vireo

Q_DECLARE_METATYPE(vireo::EpgProgram)
