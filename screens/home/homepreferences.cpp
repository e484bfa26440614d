#include "screens/home/homepreferences.h"

namespace vireo {

HomePreferences::HomePreferences(std::shared_ptr<PreferencesStore> store, QObject* parent)
    : QObject(parent), m_store(std::move(store)) {}

std::optional<QString> HomePreferences::latestSelectedPlaylist() const {
    return m_store->getString(QString::fromLatin1(kLatestSelectedPlaylistKey));
}

QFuture<void> HomePreferences::saveLatestPlaylist(const std::optional<QString>& playlistId) {
    const QString key = QString::fromLatin1(kLatestSelectedPlaylistKey);
    QFuture<void> written = playlistId ? m_store->setString(key, *playlistId) : m_store->remove(key);
    emit changed();
    return written;
}

} // namespace vireo
