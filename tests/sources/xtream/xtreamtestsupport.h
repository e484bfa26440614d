/*
 * Gives the Xtream tests one fixture: a fake server started for each test, the dependencies the
 * clients take, and a playlist that points at the server. playlist() reads the address and
 * credentials at the moment of the call, so a test that changes them does so first. It also
 * registers the playlist in the memory service that deps() shares. await() and errorOf() then spin
 * the event loop until the answer or the error is there.
 */
#pragma once

#include "core/apperror.h"
#include "core/playlists/playlistservice.h"
#include "sources/providers/queryencoding.h"
#include "sources/providers/useragentsource.h"
#include "sources/xtream/xtreamdatasources.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"

#include <QHash>
#include <gtest/gtest.h>

namespace vireo::test {

inline const QString kTestAgent = QStringLiteral("Vireo/1.2.3 Linux/12");

class FixedUserAgent : public UserAgentSource {
public:
    QFuture<Result<QString>> loadUserAgent() override { return QtFuture::makeReadyFuture(Success(kTestAgent)); }
};

// Playlists held in memory, as the details operations look them up.
class MemoryPlaylists : public PlaylistService {
public:
    QHash<QString, PlaylistInfo> playlists;
    // This and save() fail with a fixed message, so a test that strays into them can tell.
    QFuture<Result<ProviderData>> fetchProviderData(const ProviderCredentials&, ProviderType) override {
        return QtFuture::makeReadyFuture(Failure<ProviderData>(AppError(QStringLiteral("not here"))));
    }
    QFuture<QList<PlaylistInfo>> findAll() override { return QtFuture::makeReadyFuture(playlists.values()); }
    QFuture<Result<PlaylistInfo>> findById(const QString& id) override {
        // Checked first, since value() for a missing key would give a default playlist instead of
        // a failure.
        if (!playlists.contains(id))
            return QtFuture::makeReadyFuture(Failure<PlaylistInfo>(AppError(QStringLiteral("No playlist ") + id)));
        return QtFuture::makeReadyFuture(Success(playlists.value(id)));
    }
    QFuture<Result<PlaylistInfo>> save(const QString&, const PlaylistChange&) override {
        return QtFuture::makeReadyFuture(Failure<PlaylistInfo>(AppError(QStringLiteral("not here"))));
    }
    // Reports success but leaves the hash as it is.
    QFuture<Result<Unit>> remove(const QString&, bool) override { return QtFuture::makeReadyFuture(Success()); }
    // A new subject for each call, to which nothing here publishes: changes to the hash reach no
    // watcher.
    PlaylistsStream watchAll() override { return std::make_shared<Subject<QList<PlaylistInfo>>>(); }
    std::shared_ptr<Observable<PlaylistInfo>> watchById(const QString&) override {
        return std::make_shared<Subject<PlaylistInfo>>();
    }
};

class XtreamTest : public ::testing::Test {
protected:
    // A fatal failure here keeps GoogleTest from running the test body.
    void SetUp() override { ASSERT_NE(server.start(), 0); }

    // What the clients are handed: the test's user agent, the playlists in memory and the limits.
    XtreamDeps deps(AnswerLimits limits = AnswerLimits::fromBuild()) const {
        return XtreamDeps{std::make_shared<FixedUserAgent>(), playlists, limits};
    }

    // The playlist "XC_1" whose stored address points at the fake with its credentials.
    PlaylistInfo playlist(const QString& id = QStringLiteral("XC_1")) {
        PlaylistInfo p;
        p.id = id;
        p.name = QStringLiteral("Fake");
        // Stored fully encoded, so that a character such as & in the credentials stays part of its
        // value.
        p.providerData.url = providerUrl(server.baseUrl(), {},
                                         {{QStringLiteral("username"), server.user()},
                                          {QStringLiteral("password"), server.password()}})
                                 .toString(QUrl::FullyEncoded);
        playlists->playlists.insert(id, p);
        return p;
    }

    template <typename T>
    static T await(QFuture<T> future) {
        // EXPECT, because the ASSERT forms work only in functions that return void. result()
        // rethrows the exception of a failed future.
        EXPECT_TRUE(waitFor(future, std::chrono::seconds(20)));
        return future.result();
    }
    // The message of the error the future fails with.
    template <typename T>
    static QString errorOf(QFuture<T> future) {
        EXPECT_TRUE(waitFor(future, std::chrono::seconds(20)));
        try {
            future.result();
        } catch (const std::exception& e) {
            if (auto* app = dynamic_cast<const AppError*>(&e)) return app->message();
            return QString::fromUtf8(e.what());
        }
        // Also the answer for a future that holds a failed Result, since that throws nothing.
        return QStringLiteral("<no error>");
    }

    FakeXtreamServer server;
    std::shared_ptr<MemoryPlaylists> playlists = std::make_shared<MemoryPlaylists>();
};

} // namespace vireo::test
