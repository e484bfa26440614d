#pragma once

#include "core/prefs/preferencesstore.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace vireo {

// The preferences of the home screens: the last selected playlist.
class HomePreferences : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kLatestSelectedPlaylistKey = "latestSelectedPlaylistInHome";

    explicit HomePreferences(std::shared_ptr<PreferencesStore> store, QObject* parent = nullptr);

    // The stored id, none when the key does not exist.
    std::optional<QString> latestSelectedPlaylist() const;
    // Stores the id; none removes the key. Completes when written; callers need not wait.
    QFuture<void> saveLatestPlaylist(const std::optional<QString>& playlistId);

signals:
    void changed();

private:
    std::shared_ptr<PreferencesStore> m_store;
};

} // namespace vireo
