/*
 * Gives the playlist tests a real store in a temporary folder, with fakes in place of the account
 * servers and the cloud. Set-up redirects the application directory and then makes the store
 * holder; tear-down undoes this in reverse. Services are built on request over the same holder and
 * the same recording sync, so stored rows and recorded calls carry over from one service to the
 * next within a test.
 */
#pragma once

#include "tests/core/sync/uploadsonlysync.h"
#include "core/epg/epgrepository.h"
#include "core/paths.h"
#include "core/playlists/playlistrepository.h"
#include "core/playlists/playlistservice.h"
#include "core/store/classes.h"
#include "core/store/realmholder.h"
#include "core/sync/syncservice.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {

// Records the cloud calls.
class RecordingSync : public test::UploadsOnlySync {
public:
    QStringList calls;
    FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo& p) override { return record("upload " + p.id); }
    FutureResult<SyncUser> deletePlaylist(const QString& id) override { return record("delete " + id); }
    FutureResult<SyncUser> uploadPlayback() override { return record("playback"); }
    FutureResult<SyncUser> uploadFavorites() override { return record("favorites"); }
    FutureResult<SyncUser> uploadGroups() override { return record("groups"); }

private:
    // Every upload fails as for a user who is not logged in, yet the tests expect the save to
    // succeed, so a cloud failure must not turn into a failed save.
    FutureResult<SyncUser> record(const QString& call) {
        calls.append(call);
        return QtFuture::makeReadyFuture(Failure<SyncUser>(AppError(QString::fromLatin1(kUserNotLoggedError))));
    }
};

// Answers a fixed account for the kind it is registered under.
class FixedAccount : public AccountDataSource {
public:
    explicit FixedAccount(ProviderType type) : m_type(type) {}
    QFuture<ProviderData> fetchProviderData(const ProviderCredentials& credentials) override {
        ProviderData data;
        data.providerType = m_type;
        data.url = credentials.server.toString() + QStringLiteral("?username=") + credentials.username;
        return QtFuture::makeReadyFuture(data);
    }

private:
    ProviderType m_type;
};

// A data store in a fresh folder, and a playlist service over it handed the fakes.
class PlaylistTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Comes before the holder is made, so that a path looked up while the store opens already
        // lies in the temporary folder.
        overrideApplicationDirectory(dir.path() + QStringLiteral("/appdir"));
        holder = std::make_shared<RealmHolder>();
    }
    void TearDown() override {
        holder.reset();
        overrideApplicationDirectory(std::nullopt);
    }

    Realm& realm() { return holder->realm(); }
    std::shared_ptr<PlaylistService> service() {
        PlaylistServiceImpl::Deps deps{std::make_shared<RealmPlaylistRepository>(holder), {}, sync};
        deps.accounts.insert(ProviderType::xtream, std::make_shared<FixedAccount>(ProviderType::xtream));
        deps.accounts.insert(ProviderType::oneStream, std::make_shared<FixedAccount>(ProviderType::oneStream));
        return std::make_shared<PlaylistServiceImpl>(std::move(deps));
    }

    static PlaylistInfo xtreamPlaylist(const QString& id) {
        PlaylistInfo p;
        p.id = id;
        p.name = QStringLiteral("Playlist ") + id;
        // The password holds escaped characters that would break a query if they were decoded and
        // put back bare, so a guide address built from it shows whether the escapes survive.
        p.providerData.url = QStringLiteral("http://tv.example:8080?username=me&password=p%2B+%26%25%23x");
        // One format is listed twice on purpose, so that a test can see the repeat dropped in the
        // store.
        p.providerData.allowedOutputs = {QStringLiteral("m3u8"), QStringLiteral("ts"), QStringLiteral("m3u8")};
        // Not a whole number of hours, to show that the store keeps 36 and drops the 59 minutes.
        p.refreshPreferences.interval = std::chrono::hours(36) + std::chrono::minutes(59);
        return p;
    }

    template <typename T>
    static T await(QFuture<T> future) {
        // ASSERT needs a void function, so a failed wait is only noted here and result() then
        // blocks until the future has finished.
        EXPECT_TRUE(waitFor(future));
        return future.result();
    }

    QTemporaryDir dir;
    std::shared_ptr<RealmHolder> holder;
    std::shared_ptr<RecordingSync> sync = std::make_shared<RecordingSync>();
};

} // namespace vireo::test
