#pragma once

#include "cloud/auth/authservice.h"
#include "core/playlists/playlistservice.h"
#include "sources/tasks/taskmanager.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace vireo {

// An M3U address in the Xtream form, taken apart.
struct M3uAccount {
    QString scheme;
    QString host;
    int port = 0;
    QString username;
    QString password;
};

// Checks an M3U address as typed: it starts with "http://" or "https://", names a host and
// carries the parameters username and password. Throws AppError with the message to show.
M3uAccount parseM3uAddress(const QString& address);

// The add-playlist wizard's state, shared by its pages: the account check of a form, the content
// kinds to import and the creation of the playlist with its first import tasks.
class AddPlaylistModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged FINAL)
    Q_PROPERTY(bool movies READ movies WRITE setMovies NOTIFY moviesChanged FINAL)
    Q_PROPERTY(bool series READ series WRITE setSeries NOTIFY seriesChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged FINAL)
    Q_PROPERTY(bool created READ created NOTIFY createdChanged FINAL)

public:
    struct Deps {
        std::shared_ptr<PlaylistService> playlists;
        std::shared_ptr<AuthService> auth;   // none: nothing goes to the cloud
        std::shared_ptr<TaskManager> tasks; // none outside the main worker
    };
    enum Kind { Xtream = int(ProviderType::xtream), OneStream = int(ProviderType::oneStream) };
    Q_ENUM(Kind)

    explicit AddPlaylistModel(Deps deps, QObject* parent = nullptr);

    bool checking() const { return m_checking; }
    bool busy() const { return m_busy; }
    bool live() const { return m_live; }
    bool movies() const { return m_movies; }
    bool series() const { return m_series; }
    QString name() const { return m_name; }
    bool created() const { return m_created; }
    const std::optional<ProviderData>& providerData() const { return m_providerData; }
    void setLive(bool on);
    void setMovies(bool on);
    void setSeries(bool on);

    // Checks the account on the server built from scheme, host and port; keeps the name and the
    // answer (none after a failure).
    FutureResult<ProviderData> testConnection(const QString& host, const QString& name, const QString& password,
                                              std::optional<int> port, const QString& scheme, ProviderType type,
                                              const QString& username);
    // Saves the playlist (with the cloud link when asked and signed in); answers the stored one.
    FutureResult<PlaylistInfo> createPlaylist(bool saveToCloud);

    // "Next" of the credentials form; ignored while a check runs. Ends in accepted() or failed().
    Q_INVOKABLE void checkCredentials(int kind, const QString& name, const QString& host, const QString& port,
                                      const QString& protocol, const QString& username, const QString& password);
    // "Next" of the M3U form.
    Q_INVOKABLE void checkM3u(const QString& name, const QString& address);
    // "Submit" of the load page: asks cloudQuestionRequested() first when an Xtream playlist could
    // go to the signed-in user's cloud. Ignored while creating and once created.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void answerCloudQuestion(bool saveToCloud);

signals:
    void checkingChanged();
    void busyChanged();
    void liveChanged();
    void moviesChanged();
    void seriesChanged();
    void nameChanged();
    void createdChanged();
    void accepted();
    void failed(const QString& message);
    void cloudQuestionRequested();
    // The playlist is stored and its import started; the wizard closes.
    void finished(const QString& playlistId);

private:
    void setChecking(bool on);
    void setBusy(bool on);
    void endCheck(const Result<ProviderData>& result);
    void create(bool saveToCloud);

    Deps m_deps;
    bool m_checking = false;
    bool m_busy = false;
    bool m_live = true, m_movies = true, m_series = true;
    bool m_created = false;
    QString m_name;
    std::optional<ProviderData> m_providerData;
};

} // namespace vireo
