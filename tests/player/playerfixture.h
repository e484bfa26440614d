/*
 * Brings up a libmpv player for a test and serves it generated media from a local server. SetUp
 * hands headless options to SetUpWith, which a derived fixture can call with options of its own;
 * it builds the store, the preferences and the player in that order and waits for the engine
 * before it starts the server. A test then turns a media path into an address with served, hands
 * it to the player, and waits with await for the call's outcome or with until for a reported
 * state.
 */
#pragma once

#include "core/prefs/preferencesstore.h"
#include "player/mpv/locales.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/prefs/playerpreferences.h"
#include "tests/fakes/media/mediafileserver.h"
#include "tests/fakes/media/testmedia.h"
#include "tests/testsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {

inline const QString kUserAgent = QStringLiteral("Vireo/1.0.0 Linux/test");

// A headless libmpv player (pictures and sound dropped) over the generated media, served on 127.0.0.1.
class MpvPlayerFixture : public ::testing::Test {
protected:
    static MpvEngineOptions headless(const QString& speed = QStringLiteral("1")) {
        MpvEngineOptions options;
        options.renderOutput = false;
        options.extraProperties = {{"ao", "null"}, {"speed", speed}};
        return options;
    }

    void SetUp() override { SetUpWith(headless()); }

    void SetUpWith(MpvEngineOptions options) {
        // The locale table is shared by the process, so it is loaded once; if the asset cannot be
        // read, the table stays empty and the next set-up tries again.
        if (appLocales().isEmpty()) setAppLocales(loadLocalesAsset().getOrElse([] { return LocalesTable{}; }));
        store = std::make_unique<PreferencesStore>(dir.filePath("prefs.ini"));
        prefs = std::make_unique<PlayerPreferences>(*store);
        player = std::make_unique<MpvPlayerController>(kUserAgent, *prefs, std::move(options));
        player->setTrackLocale("en_US");
        ASSERT_TRUE(waitUntil([&] { return player->isReady(); })) << "the engine never became ready";
        server = std::make_unique<MediaFileServer>(TestMedia::folder());
    }

    // The media file's address on the local server.
    QUrl served(const QString& file) const {
        return server->url(QDir(TestMedia::folder()).relativeFilePath(file));
    }

    // A timeout and a failed result both give false; the result is read only after the wait
    // succeeded.
    bool await(const PlayerCall& call, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return waitFor(call, timeout) && call.result().isSuccess();
    }

    bool until(const std::function<bool(const PlayerControllerState&)>& pred,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return waitUntil([&] { return pred(player->state()); }, timeout);
    }

    // Members go in reverse order: the player before the preferences and the store it was built
    // on, and the directory with the settings file last.
    QTemporaryDir dir;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<PlayerPreferences> prefs;
    std::unique_ptr<MpvPlayerController> player;
    std::unique_ptr<MediaFileServer> server;
};

} // namespace vireo::test
