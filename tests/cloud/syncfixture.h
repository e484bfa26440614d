/*
 * Supplies the fixture and fakes for the sync service tests: a Realm store in a temporary folder,
 * a fake sync server, and replacements for sign-in, account checks and the task queue. context()
 * gathers them into the dependencies of a sync service, and playlists() builds a playlist service
 * over the same store. Each of the two reaches the other through a Lazy, without which building
 * one would build the other without end. Tests steer the fakes through their public fields and
 * read the recorded calls afterwards.
 */
#pragma once

#include "cloud/auth/authservice.h"
#include "cloud/sync/syncserviceimpl.h"
#include "core/epg/epgrepository.h"
#include "core/paths.h"
#include "core/playlists/playlistrepository.h"
#include "core/playlists/playlistservice.h"
#include "tests/core/notifierfakes.h"
#include "sources/tasks/taskmanager.h"
#include "core/store/classes.h"
#include "core/store/realmholder.h"
#include "tests/cloud/cloudtestsupport.h"
#include "tests/fakes/sync/fakesyncserver.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {

// The sign-in state as the sync client sees it: a fixed account and token (the real service is
// tested against the emulator).
class FixedAuth : public AuthService {
public:
    // Without a value the user is signed out: currentAccount() gives none and idToken() fails.
    std::optional<Account> account = Account{"u1", QString("ann@example.com"), "Email+Password"};
    QString token = "id-token-of-u1";
    nlohmann::json claims = nlohmann::json::object();
    // Acts on idToken() alone; idTokenResult() still succeeds.
    bool tokenFails = false;
    int forcedRefreshes = 0;
    int deletes = 0;

    FutureResult<Account> signIn(const SignInMethod&) override { return QtFuture::makeReadyFuture(Failure<Account>(AppError("no"))); }
    QFuture<std::optional<Account>> currentAccount() override { return QtFuture::makeReadyFuture(account); }
    Observable<std::optional<Account>>& accountChanges() override { return m_changes; }
    // The failure is an exception stored in the future, not a Failure value, so the caller meets
    // it only when it reads the result and has to catch it there.
    QFuture<QString> idToken() override {
        if (tokenFails || !account)
            return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(AppError("The token service is unreachable")));
        return QtFuture::makeReadyFuture(token);
    }
    QFuture<IdTokenResult> idTokenResult(bool force) override {
        // A bool adds as 1 or 0, so unforced requests are not counted.
        forcedRefreshes += force;
        return QtFuture::makeReadyFuture(IdTokenResult{token, claims});
    }
    FutureResult<Unit> signOut() override { return QtFuture::makeReadyFuture(Success()); }
    FutureResult<Unit> deleteAccount() override {
        ++deletes;
        return QtFuture::makeReadyFuture(Success());
    }

private:
    // Not tied to the account field: a test that resets the account changes what currentAccount()
    // gives, but not what is observed here.
    BehaviorSubject<std::optional<Account>> m_changes{Account{"u1", QString("ann@example.com"), "Email+Password"}};
};

// Checks Xtream accounts: the password "good" passes, anything else is refused.
class CheckingAccount : public AccountDataSource {
public:
    // The attempt is recorded before it is judged, so refused accounts appear in checked too. For
    // user "me" the URL is the server followed by ?username=me&password=good, the same form that
    // playlist() stores.
    QFuture<ProviderData> fetchProviderData(const ProviderCredentials& c) override {
        checked.append(c.server.toString() + " " + c.username + " " + c.password);
        if (c.password != "good") return QtFuture::makeExceptionalFuture<ProviderData>(std::make_exception_ptr(AppError("Wrong account")));
        ProviderData data;
        data.url = c.server.toString() + "?username=" + c.username + "&password=" + c.password;
        return QtFuture::makeReadyFuture(data);
    }
    QStringList checked;
};

// Records the tasks handed to it.
class RecordingTasks : public TaskManager {
public:
    void enqueue(const AnyTask& task) override { enqueued.append(task); }
    // Each call gives a new subject with an empty list, so enqueued tasks never show up as
    // progress.
    std::shared_ptr<Observable<QList<TaskState>>> progress() override {
        return std::make_shared<BehaviorSubject<QList<TaskState>>>(QList<TaskState>());
    }
    QList<AnyTask> enqueued;
};

// A data store in a fresh folder with the playlist services, and the fake sync server.
class SyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The redirect comes before the holder is made, so that the store is opened in the
        // temporary folder and not in the real application directory.
        overrideApplicationDirectory(dir.path() + QStringLiteral("/appdir"));
        holder = std::make_shared<RealmHolder>();
        ASSERT_NE(server.start(), 0);
    }
    void TearDown() override {
        // Releases the fixture's hold on the store before the redirect is lifted and before dir,
        // destroyed later as a member, deletes the folder.
        holder.reset();
        overrideApplicationDirectory(std::nullopt);
    }

    // The playlists of this machine, which upload through a sync service of this context.
    std::shared_ptr<PlaylistService> playlists() {
        PlaylistServiceImpl::Deps deps{std::make_shared<RealmPlaylistRepository>(holder), {},
                                       Lazy<SyncService>([this] { return std::make_shared<SyncServiceImpl>(context()); },
                                                         QStringLiteral("SyncService"))};
        // Both provider types share one checker, so its checked list mixes their accounts in call
        // order.
        deps.accounts.insert(ProviderType::xtream, accounts);
        deps.accounts.insert(ProviderType::oneStream, accounts);
        return std::make_shared<PlaylistServiceImpl>(std::move(deps));
    }

    // The time-out is copied here, so a change reaches only services built afterwards.
    // noDeviceName is read through this each time the name is asked for and acts on existing
    // services too; for the same reason a service must not outlive the fixture.
    SyncDeps context() {
        DeviceIdentity device;
        device.appVersion = [] { return Success(QStringLiteral("1.0.0")); };
        device.deviceId = [] { return Success(QStringLiteral("d1")); };
        device.deviceName = [this] {
            if (noDeviceName) return Failure<QString>(AppError("no name"));
            return Success(QStringLiteral("desk (6.1)"));
        };
        device.platformName = [] { return Success(QStringLiteral("Windows")); };
        SyncDeps deps{SyncApi{server.baseUrl()}, auth, device, std::nullopt, transferTimeoutMs};
        deps.playlists = Lazy<PlaylistService>([this] { return playlists(); }, QStringLiteral("PlaylistService"));
        deps.tasks = tasks;
        deps.home = home;
        return deps;
    }
    SyncServiceImpl service() { return SyncServiceImpl(context()); }
    Realm& realm() { return holder->realm(); }

    // Passing nullopt for cloud makes a playlist that is kept off the cloud.
    static RealmPlaylist playlist(const QString& id, std::optional<RealmCloudSyncPreferences> cloud) {
        RealmPlaylist p;
        p.id = id;
        p.name = "Playlist " + id;
        p.url = "http://tv.example:8080?username=me&password=pw";
        p.refresh_preferences = RealmRefreshPreferences{true, true, true, 24, 0};
        p.cloud_preferences = std::move(cloud);
        return p;
    }
    // With enabled set to false the playlist keeps its owner but its sync is switched off.
    static RealmCloudSyncPreferences linkedTo(const QString& uid, bool enabled = true) {
        return RealmCloudSyncPreferences{enabled, 0, uid};
    }

    QTemporaryDir dir;
    FakeSyncServer server;
    std::shared_ptr<FixedAuth> auth = std::make_shared<FixedAuth>();
    std::shared_ptr<CheckingAccount> accounts = std::make_shared<CheckingAccount>();
    std::shared_ptr<RealmHolder> holder;
    std::shared_ptr<CountingHomeState> home = std::make_shared<CountingHomeState>();
    std::shared_ptr<RecordingTasks> tasks = std::make_shared<RecordingTasks>();
    bool noDeviceName = false;
    int transferTimeoutMs = 30000;
};

} // namespace vireo::test
