/*
 * Keeps no copy of its own: each read goes to the store, under one fixed key for the selection and
 * one key per playlist for the colour.
 */
#include "screens/home/homepreferences.h"

#include <QRandomGenerator>

namespace vireo {

HomePreferences::HomePreferences(std::shared_ptr<PreferencesStore> store, QObject* parent)
    : QObject(parent), m_store(std::move(store)) {}

std::optional<QString> HomePreferences::latestSelectedPlaylist() const {
    return m_store->getString(QString::fromLatin1(kLatestSelectedPlaylistKey));
}

QFuture<void> HomePreferences::saveLatestPlaylist(const std::optional<QString>& playlistId) {
    const QString key = QString::fromLatin1(kLatestSelectedPlaylistKey);
    QFuture<void> written = playlistId ? m_store->setString(key, *playlistId) : m_store->remove(key);
    // Sent once the write is issued, without waiting for its future to complete.
    emit changed();
    return written;
}

quint32 HomePreferences::playlistColor(const QString& playlistId) {
    const QString key = QString::fromLatin1(kPlaylistColorPrefix) + playlistId;
    // Stored as a 64-bit number because an opaque ARGB value exceeds a signed 32-bit one:
    // 0xFFEF9A9A is 4293892762.
    if (const auto stored = m_store->getInt(key)) return quint32(*stored);
    const quint32 colour = kPlaylistPalette[QRandomGenerator::global()->bounded(kPlaylistColoursDrawn)];
    m_store->setInt(key, qint64(colour));
    return colour;
}

} // namespace vireo
