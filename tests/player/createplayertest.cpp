// createPlayerController for both kinds, with the real korvane plug-in behind the channel "player".
#include "core/methodchannel/pluginhost.h"
#include "core/prefs/preferencesstore.h"
#include "player/factory/createplayercontroller.h"
#include "player/prefs/playerpreferences.h"
#include "plugin/korvane.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

class CreatePlayer : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the store needs the directory's
    // path, and the preferences refer to the store. The directory is therefore still there while
    // either of them lives.
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath("prefs.ini")};
    PlayerPreferences prefs{store};
};

TEST_F(CreatePlayer, MpvControllerIsReadyWhenCreated) {
    PlayerEnvironment env;
    env.preferences = &prefs;
    env.mpvOptions.renderOutput = false;
    // mpv's null audio output lets the player start on a machine without a sound device.
    env.mpvOptions.extraProperties = {{"ao", "null"}};
    auto created = createPlayerController(PlayerType::mpv, "Vireo/test", env);
    ASSERT_TRUE(waitFor(created));
    ASSERT_TRUE(created.result().isSuccess()) << created.result().error().message().toStdString();
    // The result carries a plain pointer, so from here the test owns the player and deletes it at
    // the end of the scope.
    std::unique_ptr<PlayerController> player(created.result().value());
    EXPECT_EQ(player->type(), PlayerType::mpv);
    EXPECT_EQ(player->state(), PlayerControllerState::initial());
    // A new listener receives the current state first.
    int received = 0;
    QObject context;
    player->subscribe(&context, [&](const PlayerControllerState&) { ++received; });
    // The count is checked right after subscribe, with no event loop run between, so the first
    // state has to come from within the call itself.
    EXPECT_EQ(received, 1);
}

TEST_F(CreatePlayer, MpvSetUpFailureFailsCreation) {
    PlayerEnvironment env;
    env.preferences = &prefs;
    env.mpvOptions.renderOutput = false;
    env.mpvOptions.extraProperties = {{"no-such-property", "1"}};
    // Capturing starts before the creation, because the set-up that logs the rejected property
    // runs as part of it.
    LogCapture log;
    auto created = createPlayerController(PlayerType::mpv, "Vireo/test", env);
    ASSERT_TRUE(waitFor(created));
    ASSERT_TRUE(created.result().isFailure());
    EXPECT_TRUE(created.result().error().message().contains("no-such-property"));
    EXPECT_TRUE(log.contains("no-such-property"));
}

TEST_F(CreatePlayer, TextureBackEndFailsAgainstTheKorvanePlugin) {
    HostMessenger messenger;
    PluginHost host(messenger);
    // The plug-in is registered before the create call goes out, so the expected failure comes
    // with korvane already registered. The expected text names both the method and the channel.
    host.registerPlugin(&player::registerKorvane);
    PlayerEnvironment env;
    env.preferences = &prefs;
    env.messenger = &messenger.app();
    auto created = createPlayerController(PlayerType::exo, "ignored", env);
    ASSERT_TRUE(waitFor(created));
    ASSERT_TRUE(created.result().isFailure());
    EXPECT_EQ(created.result().error().message(), "No implementation found for method create on channel player");
}
