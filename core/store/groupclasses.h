/*
 * Declares plain row structs for a group, its channels and their ordering, which compare member by
 * member. A RealmGroup holds the other two by value in its lists, and each struct's mapping()
 * tells the store how to save it.
 */
#pragma once

#include "core/store/mapping.h"

#include <QList>
#include <QString>

namespace vireo {

struct RealmChannelInGroup {
    QString id; // group id + "#" + channel key
    QString internal_channel_id;
    QString group_id;
    qint64 add_date_ms = 0;
    bool is_removed = false;
    static const ClassMapping& mapping();
    bool operator==(const RealmChannelInGroup&) const = default;
};

struct RealmOrdering {
    QString channel_id;
    // A stored value of its own: the element's place in the list is kept separately, in the child
    // table's "pos" column.
    qint64 index = 0;
    static const ClassMapping& mapping();
    bool operator==(const RealmOrdering&) const = default;
};

struct RealmGroup {
    QString id;
    QString name;
    qint64 creation_date_ms = 0;
    qint64 last_modification_date_ms = 0;
    bool is_deleted = false;
    QList<RealmChannelInGroup> channels; // list
    QList<RealmOrdering> ordering;       // list
    static const ClassMapping& mapping();
    bool operator==(const RealmGroup&) const = default;
};

} // namespace vireo
