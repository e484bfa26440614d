#pragma once

#include "core/store/mapping.h"

#include <QList>
#include <QString>
#include <optional>

namespace vireo {

struct RealmRefreshPreferences {
    bool live = false;
    bool movies = false;
    bool series = false;
    qint64 interval_hours = 0;
    qint64 last_refresh_date_ms = 0;
    static const ClassMapping& mapping();
    bool operator==(const RealmRefreshPreferences&) const = default;
};

struct RealmCloudSyncPreferences {
    bool enabled = false;
    qint64 latest_sync_date_ms = 0;
    QString user_id;
    static const ClassMapping& mapping();
    bool operator==(const RealmCloudSyncPreferences&) const = default;
};

struct RealmPlaylist {
    QString id;
    QString name;
    std::optional<RealmRefreshPreferences> refresh_preferences;
    std::optional<RealmCloudSyncPreferences> cloud_preferences;
    QString url;
    qint64 expiration_date_ms = 0;
    QList<QString> allowed_output_formats; // set
    std::optional<QString> timezone;
    bool prefer_hls = false;
    std::optional<QString> epg_source;
    static const ClassMapping& mapping();
    bool operator==(const RealmPlaylist&) const = default;
};

struct RealmEpgSource {
    QString id;
    QString name;
    QString url;
    std::optional<QString> related_playlist;
    qint64 history_in_days = 0;
    qint64 refresh_interval_hours = 0;
    qint64 offset_minutes = 0;
    qint64 latest_refresh_date_ms = 0;
    static const ClassMapping& mapping();
    bool operator==(const RealmEpgSource&) const = default;
};

// One guide programme; stored in the guide store (the data store's table stays empty).
struct RealmEpg {
    qint64 id = 0;
    QString source_id;
    QString epg_id;
    qint64 start_seconds_utc = 0;
    qint64 end_seconds_utc = 0;
    QString title;
    QString description;
    std::optional<QString> visual;
    static const ClassMapping& mapping();
    // How the guide store keeps the class: clustered by (source_id, epg_id, start_seconds_utc),
    // the order of every guide read, so an import writes one b-tree mostly in sequence. `id` is the
    // hash of those three, so matching on them replaces exactly the row with the same `id`.
    static const ClassMapping& guideStoreMapping();
    bool operator==(const RealmEpg&) const = default;
};

} // namespace vireo
