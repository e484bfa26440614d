#pragma once

#include "core/playlists/playlistservice.h"
#include "core/reactive/subscription.h"
#include "screens/home/homepreferences.h"
#include "ui/rowchanges.h"

#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

class HomeStateImpl;

// The first user-perceived character of a name (an emoji with its modifiers is one); empty for
// an empty name.
QString firstCharacter(const QString& name);

// The playlists of the picker, following every change of the stored playlists while it lives:
// the rows of added, removed and changed playlists change in place.
class PlaylistPickerViewModel : public RowChangesModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, HostRole, InitialRole, ColorRole, CurrentRole };

    PlaylistPickerViewModel(std::shared_ptr<PlaylistService> playlists, std::shared_ptr<HomePreferences> preferences,
                            HomeStateImpl* state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_playlists.size()); }

    // Makes the playlist current (nothing when it already is).
    Q_INVOKABLE void select(int index);

signals:
    void countChanged();

private:
    void update(const QList<PlaylistInfo>& playlists);

    std::shared_ptr<HomePreferences> m_preferences;
    QPointer<HomeStateImpl> m_state;
    std::shared_ptr<Observable<QList<PlaylistInfo>>> m_stream;
    QList<PlaylistInfo> m_playlists;
    SubscriptionList m_subscriptions;
};

// The current playlist's button in the home frame's top bar.
class CurrentPlaylistBadgeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by HomeModels")
    Q_PROPERTY(QString text READ text NOTIFY currentPlaylistChanged FINAL)
    Q_PROPERTY(QColor color READ color NOTIFY currentPlaylistChanged FINAL)
    Q_PROPERTY(bool hasPlaylist READ hasPlaylist NOTIFY currentPlaylistChanged FINAL)

public:
    CurrentPlaylistBadgeModel(HomeStateImpl* state, std::shared_ptr<HomePreferences> preferences, QObject* parent = nullptr);

    // The first character of the name upper-cased; "+" without a playlist or a name.
    QString text() const;
    // Invalid without a playlist: the view then uses its theme colour.
    QColor color() const;
    bool hasPlaylist() const;

signals:
    void currentPlaylistChanged();

private:
    QPointer<HomeStateImpl> m_state;
    std::shared_ptr<HomePreferences> m_preferences;
};

} // namespace vireo
