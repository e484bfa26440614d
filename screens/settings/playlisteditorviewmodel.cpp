/*
 * Edits one playlist: its name, account address, guide source, refresh choices and cloud link. The
 * constructor subscribes to the stored playlist, the task progress and the list of guide sources,
 * and the getters read the copies these leave behind. Most setters pass a small edit function
 * through savePlaylist, and the account setters go through saveAddress first; m_playlist is not
 * touched by them and changes only when the stored playlist is delivered again. Host and port are
 * parts of the provider address, while user name and password are parameters of its query.
 */
#include "screens/settings/playlisteditorviewmodel.h"

#include "sources/providers/queryencoding.h"
#include "ui/dialogs/dialoghost.h"

#include <QUrl>

namespace vireo {

using namespace std::chrono;
using days = duration<qint64, std::ratio<86400>>;

// Changes the first parameter of that name in its place and keeps the others in order: setting
// username to c in "?username=a&password=b" gives "?username=c&password=b". A later duplicate
// keeps its value, and a missing name is appended at the end.
QString withQueryParameter(const QString& text, const QString& name, const QString& value) {
    QUrl url(text);
    QueryParameters parameters;
    bool replaced = false;
    // The query is handed over still encoded, so that an encoded & or = inside a value is not
    // taken for a separator.
    for (const auto& [key, current] : decodeQuery(url.query(QUrl::FullyEncoded).toUtf8())) {
        if (key == name && !replaced) {
            parameters.append({key, value});
            replaced = true;
        } else {
            parameters.append({key, current});
        }
    }
    if (!replaced) parameters.append({name, value});
    // The text is already encoded; StrictMode takes it as it stands instead of trying to correct
    // it.
    url.setQuery(QString::fromLatin1(encodeQuery(parameters)), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

// m_title copies the name before m_playlist moves the playlist away, so it must be declared ahead
// of m_playlist: members are initialised in declaration order, not in the order written here. The
// title keeps the name the page was opened with, even after a rename.
PlaylistEditorViewModel::PlaylistEditorViewModel(Deps deps, PlaylistInfo playlist, QObject* parent)
    : QObject(parent), m_playlists(std::move(deps.playlists)), m_sources(std::move(deps.sources)), m_auth(std::move(deps.auth)),
      m_tasks(std::move(deps.tasks)), m_dialogs(deps.dialogs), m_title(playlist.name), m_playlist(std::move(playlist)) {
    m_subscriptions += m_playlists->watchById(m_playlist.id)->subscribe(this, [this](const PlaylistInfo& stored) {
        m_playlist = stored;
        emit playlistChanged();
    });
    m_subscriptions += m_tasks->progress()->subscribe(this, [this](const QList<TaskState>& states) {
        // One running task for this playlist is enough, so the whole list is searched: a finished
        // or failed state of the same playlist must not hide a running one.
        bool running = false;
        for (const TaskState& s : states) {
            const auto* task = std::get_if<RefreshPlaylist>(&s.task);
            if (task && task->playlistId == m_playlist.id && s.isRunning()) running = true;
        }
        if (running == m_refreshing) return;
        m_refreshing = running;
        emit refreshingChanged();
    });
    m_subscriptions += m_sources->watchSources()->subscribe(this, [this](const QList<EpgSource>& list) {
        m_allSources = list;
        emit sourceChoicesChanged();
    });
}

bool PlaylistEditorViewModel::cloudSync() const {
    // Both a playlist that is not linked and one that is linked but switched off read as false.
    const auto* linked = std::get_if<CloudSyncLinked>(&m_playlist.cloudSync);
    return linked && linked->enabled;
}

QString PlaylistEditorViewModel::host() const { return QUrl(m_playlist.providerData.url).host(); }

QString PlaylistEditorViewModel::port() const {
    const int port = QUrl(m_playlist.providerData.url).port();
    return port < 0 ? QString() : QString::number(port);
}

QString PlaylistEditorViewModel::username() const {
    // An address without this parameter reads as an empty name.
    return queryParameter(QUrl(m_playlist.providerData.url), QStringLiteral("username")).value_or(QString());
}

QString PlaylistEditorViewModel::password() const {
    return queryParameter(QUrl(m_playlist.providerData.url), QStringLiteral("password")).value_or(QString());
}

QStringList PlaylistEditorViewModel::sourceNames() const {
    QStringList names;
    for (const EpgSource& s : m_playlist.epgSources) names.append(s.name);
    return names;
}

// Names stand in the order of m_allSources, because addSource takes the position in this list as
// its choice.
QStringList PlaylistEditorViewModel::sourceChoices() const {
    QStringList names;
    for (const EpgSource& s : m_allSources) names.append(s.name);
    return names;
}

int PlaylistEditorViewModel::intervalDays() const {
    return int(duration_cast<days>(m_playlist.refreshPreferences.interval).count());
}

// The edit is applied to the playlist handed to it, not to m_playlist. It may run after the
// calling setter has returned, so edit functions capture their values by copy and not by
// reference.
QFuture<Result<PlaylistInfo>> PlaylistEditorViewModel::savePlaylist(const QString& what, std::function<void(PlaylistInfo&)> edit) {
    return m_playlists->save(m_playlist.id, EditPlaylist{what, std::move(edit)});
}

void PlaylistEditorViewModel::setCloudSync(bool enabled) {
    // Switching off needs an account just as switching on does. The account is looked up first, so
    // nothing is saved until the answer is there.
    thenOn(m_auth->currentAccount(), this, [this, enabled](const std::optional<Account>& account) {
        if (!account) {
            emit playlistChanged(); // the switch shows the stored state again
            emit cloudRefused();
            if (m_dialogs)
                showFailureDialog(*m_dialogs, AppError(QStringLiteral("You must be logged to use Vireo cloud")));
            return;
        }
        // Replaces the whole cloud state, whatever it held before, with a link to the current
        // account.
        savePlaylist(QStringLiteral("cloud"), [link = CloudSyncLinked{account->uid, 0, enabled}](PlaylistInfo& p) { p.cloudSync = link; });
    });
}

void PlaylistEditorViewModel::setName(const QString& name) {
    savePlaylist(QStringLiteral("name"), [name](PlaylistInfo& p) { p.name = name; });
}

// The address edits are made on the address as it is stored when the edit is written, so two
// quick edits of the account (host, then user name) both hold.
void PlaylistEditorViewModel::saveAddress(const QString& what, std::function<QString(const QString& url)> change) {
    savePlaylist(what, [change = std::move(change)](PlaylistInfo& p) { p.providerData.url = change(p.providerData.url); });
}

void PlaylistEditorViewModel::setHost(const QString& host) {
    saveAddress(QStringLiteral("host"), [host](const QString& stored) {
        QUrl url(stored);
        url.setHost(host);
        // A host that makes the address invalid leaves the stored address as it was.
        return url.isValid() ? url.toString(QUrl::FullyEncoded) : stored;
    });
}

void PlaylistEditorViewModel::setPort(const QString& text) {
    bool ok = false;
    const int port = text.toInt(&ok);
    // Checked before anything is saved: empty or non-numeric text fails toInt, and a negative
    // number is refused because QUrl takes -1 as a request to drop the port.
    if (!ok || port < 0 || port > 65535) return;
    saveAddress(QStringLiteral("port"), [port](const QString& stored) {
        QUrl url(stored);
        url.setPort(port);
        return url.toString(QUrl::FullyEncoded);
    });
}

void PlaylistEditorViewModel::setUsername(const QString& username) {
    saveAddress(QStringLiteral("username"),
                [username](const QString& stored) { return withQueryParameter(stored, QStringLiteral("username"), username); });
}

void PlaylistEditorViewModel::setPassword(const QString& password) {
    saveAddress(QStringLiteral("password"),
                [password](const QString& stored) { return withQueryParameter(stored, QStringLiteral("password"), password); });
}

void PlaylistEditorViewModel::removeSource() { m_playlists->save(m_playlist.id, ClearPlaylistEpgSource{}); }

void PlaylistEditorViewModel::addSource(int choice) {
    if (choice < 0 || choice >= m_allSources.size()) return;
    // The source is copied now, so a later change of m_allSources cannot shift the choice to
    // another one. The assignment replaces the playlist's guide sources with this single one.
    savePlaylist(QStringLiteral("guide source"), [source = m_allSources.at(choice)](PlaylistInfo& p) { p.epgSources = {source}; });
}

void PlaylistEditorViewModel::setIntervalDays(int value) {
    // Only whole days from 1 to 7 are stored; other values are ignored.
    if (value < 1 || value > 7) return;
    savePlaylist(QStringLiteral("interval"), [value](PlaylistInfo& p) { p.refreshPreferences.interval = days(value); });
}

void PlaylistEditorViewModel::setLive(bool on) {
    // Each of the three switches sets just its own flag on the stored preferences, so the other
    // two keep their values.
    savePlaylist(QStringLiteral("live"), [on](PlaylistInfo& p) { p.refreshPreferences.live = on; });
}

void PlaylistEditorViewModel::setMovies(bool on) {
    savePlaylist(QStringLiteral("movies"), [on](PlaylistInfo& p) { p.refreshPreferences.movies = on; });
}

void PlaylistEditorViewModel::setSeries(bool on) {
    savePlaylist(QStringLiteral("series"), [on](PlaylistInfo& p) { p.refreshPreferences.series = on; });
}

void PlaylistEditorViewModel::refreshNow() {
    // The flag follows the progress list, so a refresh started elsewhere also blocks this one.
    if (m_refreshing) return;
    m_tasks->enqueue(RefreshPlaylist::of(m_playlist.id, microseconds(0)));
}

void PlaylistEditorViewModel::deletePlaylist() {
    // The page asks to be closed at once, without waiting for the removal to finish.
    m_playlists->remove(m_playlist.id, true);
    emit closeRequested();
}

} // namespace vireo
