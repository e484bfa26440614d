/*
 * Takes a new playlist from typed account details to a stored record with its first import tasks
 * queued. A form's check fetches provider data and keeps it with the name; submit() later builds
 * the playlist from both, so a check has to succeed first. When the cloud question is asked,
 * m_busy stays true until answerCloudQuestion() continues the creation. Outcomes reach the pages
 * as signals, while m_checking, m_busy and m_created turn away repeated requests.
 */
#include "screens/wizard/addplaylistmodel.h"

#include "core/epg/recordid.h"
#include "core/textform.h"

#include <QUrlQuery>
#include <chrono>

namespace vireo {

namespace {
using namespace std::chrono_literals;

// Without a port the address carries none, which leaves the choice to the scheme's default.
QUrl serverAddress(const QString& scheme, const QString& host, std::optional<int> port) {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    if (port) url.setPort(*port);
    return url;
}
} // namespace

M3uAccount parseM3uAddress(const QString& address) {
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://")))
        throw AppError(QStringLiteral("URL must start with http:// or https://"));
    const QUrl url(address);
    const QString host = url.host();
    if (!url.isValid() || host.trimmed().isEmpty()) throw AppError(QStringLiteral("Invalid host ") + host);
    const QUrlQuery query(url);
    // Tests for presence, not content: "username=" passes and gives an empty user name.
    if (!query.hasQueryItem(QStringLiteral("username"))) throw AppError(QStringLiteral("Username not found in url"));
    if (!query.hasQueryItem(QStringLiteral("password"))) throw AppError(QStringLiteral("Password not found in url"));
    M3uAccount account;
    account.scheme = url.scheme();
    account.host = host;
    // A port in the address wins; otherwise https gives 443 and http gives 80, so an M3U account
    // has a port even when none was typed.
    account.port = url.port(account.scheme == QLatin1String("https") ? 443 : 80);
    // Percent escapes are undone, so "p%26q" is kept as "p&q".
    account.username = query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded);
    account.password = query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded);
    return account;
}

AddPlaylistModel::AddPlaylistModel(Deps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {}

// The three kind setters return early on an equal value, so a QML binding that writes the same
// value back raises no signal. Their flags go into the playlist's refresh preferences.
void AddPlaylistModel::setLive(bool on) {
    if (on == m_live) return;
    m_live = on;
    emit liveChanged();
}
void AddPlaylistModel::setMovies(bool on) {
    if (on == m_movies) return;
    m_movies = on;
    emit moviesChanged();
}
void AddPlaylistModel::setSeries(bool on) {
    if (on == m_series) return;
    m_series = on;
    emit seriesChanged();
}
void AddPlaylistModel::setChecking(bool on) {
    if (on == m_checking) return;
    m_checking = on;
    emit checkingChanged();
}
void AddPlaylistModel::setBusy(bool on) {
    if (on == m_busy) return;
    m_busy = on;
    emit busyChanged();
}

FutureResult<ProviderData> AddPlaylistModel::testConnection(const QString& host, const QString& name,
                                                            const QString& password, std::optional<int> port,
                                                            const QString& scheme, ProviderType type,
                                                            const QString& username) {
    // Kept before the answer is known, so the name survives a failed check.
    if (name != m_name) {
        m_name = name;
        emit nameChanged();
    }
    const ProviderCredentials credentials{serverAddress(scheme, host, port), username, password};
    // A failure overwrites the data of an earlier successful check with nothing, so submit()
    // cannot build a playlist from the previous account. The result is passed on unchanged.
    return mapFuture(m_deps.playlists->fetchProviderData(credentials, type), this,
                     [this](const Result<ProviderData>& result) {
                         m_providerData = result.getOrNull();
                         return result;
                     });
}

void AddPlaylistModel::endCheck(const Result<ProviderData>& result) {
    // Cleared before the signals, so that a handler may start another check without being turned
    // away.
    setChecking(false);
    if (result.isSuccess()) emit accepted();
    else emit failed(result.error().message());
}

void AddPlaylistModel::checkCredentials(int kind, const QString& name, const QString& host, const QString& port,
                                        const QString& protocol, const QString& username, const QString& password) {
    if (m_checking) return;
    setChecking(true);
    bool isNumber = false;
    // Text that is no number means no port, not port 0: "8080" gives 8080, while "" and "80a" give
    // none.
    const int portNumber = port.toInt(&isNumber);
    // A kind above 0 means oneStream; 0 and below mean xtream.
    const auto type = kind > 0 ? ProviderType::oneStream : ProviderType::xtream;
    mapFuture(testConnection(host, name, password, isNumber ? std::optional(portNumber) : std::nullopt, protocol, type,
                             username),
              this, [this](const Result<ProviderData>& result) { endCheck(result); });
}

void AddPlaylistModel::checkM3u(const QString& name, const QString& address) {
    if (m_checking) return;
    setChecking(true);
    // Turns the AppError thrown by the parser into a failed result, whose message goes to
    // failed().
    const auto account = runCatchingSync([&] { return parseM3uAddress(address); });
    if (account.isFailure()) {
        setChecking(false);
        emit failed(account.error().message());
        return;
    }
    const M3uAccount& a = account.value();
    mapFuture(testConnection(a.host, name, a.password, a.port, a.scheme, ProviderType::xtream, a.username), this,
              [this](const Result<ProviderData>& result) { endCheck(result); });
}

void AddPlaylistModel::submit() {
    if (m_busy || m_created) return;
    setBusy(true);
    // A oneStream playlist, or a missing sign-in service, skips the cloud question.
    const bool oneStream = m_providerData && m_providerData->providerType == ProviderType::oneStream;
    if (oneStream || !m_deps.auth) return create(false);
    // With an account the creation waits for the answer. No account, or a failed lookup, goes on
    // without the cloud.
    mapFuture(m_deps.auth->currentAccount(), this, [this](const std::optional<Account>& account) {
        if (account) emit cloudQuestionRequested();
        else create(false);
    }).onFailed([this] { create(false); });
}

void AddPlaylistModel::answerCloudQuestion(bool saveToCloud) {
    // Before submit() m_busy is false, and after the creation m_created is true; an answer at
    // either time is dropped.
    if (!m_busy || m_created) return;
    create(saveToCloud);
}

void AddPlaylistModel::create(bool saveToCloud) {
    mapFuture(createPlaylist(saveToCloud), this, [this](const Result<PlaylistInfo>& result) {
        if (result.isFailure()) {
            // Releases the wizard with m_created still false, so submit() can be tried again.
            setBusy(false);
            emit failed(result.error().message());
            return;
        }
        const PlaylistInfo& playlist = result.value();
        // Set before m_busy is cleared, which leaves no moment in which submit() would accept a
        // second creation.
        m_created = true;
        emit createdChanged();
        if (m_deps.tasks) {
            m_deps.tasks->enqueue(RefreshPlaylist::of(playlist.id));
            // Only the first guide source gets a refresh here, and first() needs a list that is
            // not empty.
            if (!playlist.epgSources.isEmpty())
                m_deps.tasks->enqueue(RefreshEpg::of(playlist.epgSources.first().id, 5min));
        } else {
            appLogger().error(QStringLiteral("No task manager: the new playlist is not imported"));
        }
        setBusy(false);
        emit finished(playlist.id);
    });
}

FutureResult<PlaylistInfo> AddPlaylistModel::createPlaylist(bool saveToCloud) {
    // The account is read again, not handed over from submit(), because the user may have signed
    // out while the question was open. Without a sign-in service a ready, empty answer keeps one
    // path for both cases.
    auto account = m_deps.auth ? m_deps.auth->currentAccount()
                                   : QtFuture::makeReadyFuture(std::optional<Account>());
    // Exceptions thrown in the steps below come back as a failed result, which create() reports.
    return runCatchingAsync([=, this] {
        return mapFuture(account, this, [=, this](const std::optional<Account>& signedIn) {
            if (!m_providerData) throw AppError(QStringLiteral("No provider data"));
            PlaylistInfo playlist;
            playlist.providerData = *m_providerData;
            // A blank name is replaced by the host of the provider's address; any other name is
            // stored as typed, outer spaces included.
            playlist.name = m_name.trimmed().isEmpty() ? QUrl(m_providerData->url).host() : m_name;
            playlist.refreshPreferences = RefreshPreferences{0, m_live, m_movies, m_series, std::chrono::hours(24)};
            playlist.preferHls = false;
            // Needs both the wish and an account; otherwise the playlist is stored without a cloud
            // link.
            if (saveToCloud && signedIn) playlist.cloudSync = CloudSyncLinked{signedIn->uid, 0, true};
            else playlist.cloudSync = CloudSyncOff{};
            const QString prefix = m_providerData->providerType == ProviderType::oneStream ? QStringLiteral("1S_")
                                                                                            : QStringLiteral("XC_");
            // The last step runs without this object as its context, so it holds its own pointer
            // to the service and uses no member.
            auto playlists = m_deps.playlists;
            // A drawn id that a stored playlist already has is drawn again: saving under it would
            // overwrite that playlist.
            return mapFuture(playlists->findAll(), [=](const QList<PlaylistInfo>& stored) mutable {
                // Ids are compared with their prefix: a drawn "7" clashes with a stored "XC_7"
                // only if the new playlist is an "XC_" one too.
                playlist.id = prefix + newUniqueRecordId([&](const QString& id) {
                    return std::any_of(stored.begin(), stored.end(),
                                       [&](const PlaylistInfo& p) { return p.id == prefix + id; });
                });
                return getOrThrow(playlists->save(playlist.id, CreatePlaylist{playlist}));
            });
        });
    });
}

} // namespace vireo
