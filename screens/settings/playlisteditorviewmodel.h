#pragma once

#include "cloud/auth/authservice.h"
#include "core/epg/epgservice.h"
#include "core/playlists/playlistservice.h"
#include "core/reactive/subscription.h"
#include "screens/settings/settingsviewmodel.h"
#include "sources/tasks/taskmanager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

class DialogHost;

// The address with one query parameter set (added at the end when absent); the other
// parameters and their order stay.
QString withQueryParameter(const QString& url, const QString& name, const QString& value);

// The editor of one stored playlist: every row change is stored at once as an edit of the fields
// of that row (made on the playlist as stored when it is written, so quick edits and other
// writers keep theirs), and the rows show what the store holds (the page follows the stored
// playlist).
class PlaylistEditorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString playlistId READ playlistId CONSTANT FINAL)
    // The stored playlist's fields, all following each change of it.
    Q_PROPERTY(bool isXtream READ isXtream NOTIFY playlistChanged FINAL)
    Q_PROPERTY(bool cloudSync READ cloudSync NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QString host READ host NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QString port READ port NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QString username READ username NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QString password READ password NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QStringList sourceNames READ sourceNames NOTIFY playlistChanged FINAL)
    Q_PROPERTY(QStringList sourceChoices READ sourceChoices NOTIFY sourceChoicesChanged FINAL)
    Q_PROPERTY(int intervalDays READ intervalDays NOTIFY playlistChanged FINAL)
    Q_PROPERTY(bool live READ live NOTIFY playlistChanged FINAL)
    Q_PROPERTY(bool movies READ movies NOTIFY playlistChanged FINAL)
    Q_PROPERTY(bool series READ series NOTIFY playlistChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)

public:
    struct Deps {
        std::shared_ptr<PlaylistService> playlists;
        std::shared_ptr<EpgService> sources; // the guide sources offered
        std::shared_ptr<AuthService> auth;   // linking to the cloud needs an account
        std::shared_ptr<TaskManager> tasks;  // runs the imports
        DialogHost* dialogs = nullptr;       // shows the failures
    };

    // playlist: the one opened, by its id and the name it had.
    PlaylistEditorViewModel(Deps deps, PlaylistInfo playlist, QObject* parent = nullptr);

    // The name the page was opened with; a rename does not change it.
    QString title() const { return m_title; }
    QString playlistId() const { return m_playlist.id; }
    bool isXtream() const { return m_playlist.providerData.providerType == ProviderType::xtream; }
    bool cloudSync() const;
    QString name() const { return m_playlist.name; }
    QString host() const;
    QString port() const;
    QString username() const;
    QString password() const;
    QStringList sourceNames() const;
    // The names of every stored guide source, for "Add a source".
    QStringList sourceChoices() const;
    int intervalDays() const;
    bool live() const { return m_playlist.refreshPreferences.live; }
    bool movies() const { return m_playlist.refreshPreferences.movies; }
    bool series() const { return m_playlist.refreshPreferences.series; }
    bool refreshing() const { return m_refreshing; }

    // Linking to the cloud needs a signed-in account; without one the failure dialog shows and
    // nothing is stored.
    Q_INVOKABLE void setCloudSync(bool enabled);
    Q_INVOKABLE void setName(const QString& name);
    Q_INVOKABLE void setHost(const QString& host);
    // A text that is not a port number changes nothing.
    Q_INVOKABLE void setPort(const QString& port);
    Q_INVOKABLE void setUsername(const QString& username);
    Q_INVOKABLE void setPassword(const QString& password);
    Q_INVOKABLE void removeSource();
    Q_INVOKABLE void addSource(int choice);
    Q_INVOKABLE void setIntervalDays(int days);
    Q_INVOKABLE void setLive(bool on);
    Q_INVOKABLE void setMovies(bool on);
    Q_INVOKABLE void setSeries(bool on);
    // Starts an import of the playlist; nothing while one runs.
    Q_INVOKABLE void refreshNow();
    // Deletes the playlist with its catalogue and its cloud copy (not awaited); emits closeRequested.
    Q_INVOKABLE void deletePlaylist();

    // Stores one edit of the playlist's fields (what names it in the log).
    QFuture<Result<PlaylistInfo>> savePlaylist(const QString& what, std::function<void(PlaylistInfo&)> edit);

signals:
    void playlistChanged();
    void sourceChoicesChanged();
    void refreshingChanged();
    void closeRequested();
    // The cloud switch was refused for want of an account (tests).
    void cloudRefused();

private:
    void saveAddress(const QString& what, std::function<QString(const QString& url)> change);

    std::shared_ptr<PlaylistService> m_playlists;
    std::shared_ptr<EpgService> m_sources;
    std::shared_ptr<AuthService> m_auth;
    std::shared_ptr<TaskManager> m_tasks;
    QPointer<DialogHost> m_dialogs;
    QString m_title;
    PlaylistInfo m_playlist;
    QList<EpgSource> m_allSources;
    bool m_refreshing = false;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
