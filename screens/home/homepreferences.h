#pragma once

#include "core/prefs/preferencesstore.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace vireo {

// The colours playlists are drawn in: shade 200 of the Material swatches, in their standard order.
inline constexpr quint32 kPlaylistPalette[18] = {
    0xFFEF9A9A, 0xFFF48FB1, 0xFFCE93D8, 0xFFB39DDB, 0xFF9FA8DA, 0xFF90CAF9, 0xFF81D4FA, 0xFF80DEEA, 0xFF80CBC4,
    0xFFA5D6A7, 0xFFC5E1A5, 0xFFE6EE9C, 0xFFFFF59D, 0xFFFFE082, 0xFFFFCC80, 0xFFFFAB91, 0xFFBCAAA4, 0xFFB0BEC5};
// Only the first 17 are ever chosen.
inline constexpr int kPlaylistColoursDrawn = 17;

// The preferences of the home screens: the last selected playlist and the playlist colours.
class HomePreferences : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kLatestSelectedPlaylistKey = "latestSelectedPlaylistInHome";
    static constexpr const char* kPlaylistColorPrefix = "profile_color_";

    explicit HomePreferences(std::shared_ptr<PreferencesStore> store, QObject* parent = nullptr);

    // The stored id, none when the key does not exist.
    std::optional<QString> latestSelectedPlaylist() const;
    // Stores the id; none removes the key. Completes when written; callers need not wait.
    QFuture<void> saveLatestPlaylist(const std::optional<QString>& playlistId);

    // The playlist's ARGB colour: drawn at random from the palette the first time it is asked for,
    // stored under "profile_color_" + id, and the same ever after.
    quint32 playlistColor(const QString& playlistId);

signals:
    void changed();

private:
    std::shared_ptr<PreferencesStore> m_store;
};

} // namespace vireo
