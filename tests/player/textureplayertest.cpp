// The texture back-end against a native side that speaks the channel protocol.
#include "core/methodchannel/eventchannel.h"
#include "core/methodchannel/methodchannel.h"
#include "core/methodchannel/pluginhost.h"
#include "core/prefs/preferencesstore.h"
#include "player/prefs/playerpreferences.h"
#include "player/texture/textureplayercontroller.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {
// A native texture player as far as the protocol goes: records calls, answers "create".
class FakeNativePlayer {
public:
    // Both handlers capture this, so the object has to stay in place while messages can still
    // arrive on the messenger.
    explicit FakeNativePlayer(BinaryMessenger& native) : m_native(native), m_channel(native, "player") {
        m_channel.setMethodCallHandler([this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            calls.append(call);
            // createReply is looked at first, so a test that wants an error must also empty it. An
            // optional holding a null QVariant still counts as a reply: the call succeeds with
            // null.
            if (call.method == "create" && createReply) return result->success(*createReply);
            if (call.method == "create" && createError) return result->error("boom", QStringLiteral("no player"));
            if (call.method == "seek" && failSeek) return result->error("seek", QStringLiteral("cannot seek"));
            // Reached when neither a reply nor an error is set up. Other methods fall through to
            // an empty success.
            if (call.method == "create") return result->notImplemented();
            result->success();
        });
        // The event channel is served at message level: the listen call is decoded by hand. The
        // name contains c1, the controller id handed out in createReply, and the two must stay the
        // same or the listen would not arrive here.
        m_native.setMessageHandler("video_player/c1/events", [this](const QByteArray& message, BinaryReply reply) {
            const auto call = StandardMethodCodec::instance().decodeMethodCall(message);
            if (call.method == "listen") listening = true;
            // Any message gets an empty success, so the sender is not left waiting for an answer.
            reply(StandardMethodCodec::instance().encodeSuccessEnvelope({}));
        });
    }

    // Events travel in the same success envelope as replies, which is what the receiving end of an
    // event channel decodes.
    void sendEvent(const QVariant& event) {
        m_native.send("video_player/c1/events", StandardMethodCodec::instance().encodeSuccessEnvelope(event));
    }

    QList<MethodCall> calls;
    std::optional<QVariant> createReply = QVariant::fromValue(EncodableMap{
        {QStringLiteral("controller_id"), QStringLiteral("c1")},
        {QStringLiteral("video_texture_id"), 7},
        {QStringLiteral("subtitles_texture_id"), 8}});
    bool createError = false;
    bool failSeek = false;
    bool listening = false;

private:
    BinaryMessenger& m_native;
    MethodChannel m_channel;
};

// Builds a complete, valid event with times in milliseconds. The order of the entries is part of
// the contract with the tests: BadEventIsDroppedAndLaterOnesCount changes entries by index, 1 for
// isBuffering and 7 for playbackSpeed, so a new key belongs at the end.
EncodableMap event(qint64 positionMs, QVariantList tracks = {}) {
    return EncodableMap{{QStringLiteral("tracks"), tracks},
                        {QStringLiteral("isBuffering"), false},
                        {QStringLiteral("isPlaying"), true},
                        {QStringLiteral("isPlaybackDone"), false},
                        {QStringLiteral("duration"), 60000},
                        {QStringLiteral("buffered"), 2000},
                        {QStringLiteral("position"), positionMs},
                        {QStringLiteral("playbackSpeed"), 1.0},
                        {QStringLiteral("volume"), 0.5},
                        {QStringLiteral("videoSize"),
                         QVariant::fromValue(EncodableMap{{QStringLiteral("width"), 1280.0}, {QStringLiteral("height"), 720.0}})}};
}

// The type is a QVariant so that a test can pass something other than a string, and a language
// left out is sent as null. The track with id 1 is the active one.
QVariant track(QVariant type, QString id, QVariant language = {}) {
    return QVariant::fromValue(EncodableMap{{QStringLiteral("type"), type},
                                            {QStringLiteral("id"), id},
                                            {QStringLiteral("name"), QStringLiteral("Name ") + id},
                                            {QStringLiteral("isActive"), id == "1"},
                                            {QStringLiteral("language"), language}});
}

// Keeps the order of the entries, so comparing the result checks the order of the arguments as
// well as their names.
QStringList keys(const QVariant& args) {
    QStringList out;
    for (const auto& [k, v] : args.value<EncodableMap>().entries) out << k.toString();
    return out;
}
} // namespace

// Runs the real controller on the app end of a messenger and the fake on the native end. The
// player is declared last and so is destroyed first, while the preferences and the messenger it
// was created with still exist.
class TexturePlayer : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = createTexturePlayerController(prefs, messenger.app());
        ASSERT_TRUE(waitFor(created));
        ASSERT_TRUE(created.result().isSuccess()) << created.result().error().message().toStdString();
        // The result carries a plain pointer; from here the fixture owns the controller.
        player.reset(created.result().value());
        // Tests send events straight away, so the listen call must have reached the native side
        // before they start.
        ASSERT_TRUE(waitUntil([&] { return native.listening; }));
    }

    // Valid because SetUp has already recorded the create call. The reference points into the
    // list, so it must not be kept across another player call, which appends to it.
    const MethodCall& last() { return native.calls.last(); }

    QTemporaryDir dir;
    PreferencesStore store{dir.filePath("prefs.ini")};
    PlayerPreferences prefs{store};
    HostMessenger messenger;
    FakeNativePlayer native{messenger.native()};
    std::unique_ptr<TexturePlayerController> player;
};

TEST_F(TexturePlayer, CreationSendsAUuidAndTakesTheIds) {
    const auto& create = native.calls.first();
    EXPECT_EQ(create.method, "create");
    const QString id = create.arguments.value<EncodableMap>().value("id").toString();
    EXPECT_FALSE(QUuid::fromString(id).isNull()) << id.toStdString();
    // 36 characters is the form without braces; with them it would be 38.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(player->controllerId(), "c1");
    EXPECT_EQ(player->videoTextureId(), 7);
    EXPECT_EQ(player->subtitlesTextureId(), 8);
    // Creation by itself changes no state; that takes an event.
    EXPECT_EQ(player->state(), PlayerControllerState::initial());
}

// Tells three answers apart: a success that carries null, an error whose message is passed on, and
// no implementation at all. The empty optional in the last two cases makes the fake skip its
// normal reply.
TEST(TexturePlayerCreation, FailsAsTheNativeSideAnswers) {
    QTemporaryDir dir;
    PreferencesStore store(dir.filePath("prefs.ini"));
    PlayerPreferences prefs(store);
    struct Case {
        std::optional<QVariant> reply;
        bool error;
        QString message;
    } cases[] = {
        {QVariant(), false, "Creation failed, map is null"},
        {std::nullopt, true, "no player"},
        {std::nullopt, false, "No implementation found for method create on channel player"},
    };
    for (const auto& c : cases) {
        // A fresh messenger for each case keeps handlers and recorded calls of the previous one
        // out of the way.
        HostMessenger messenger;
        FakeNativePlayer native(messenger.native());
        native.createReply = c.reply;
        native.createError = c.error;
        auto created = createTexturePlayerController(prefs, messenger.app());
        ASSERT_TRUE(waitFor(created));
        ASSERT_TRUE(created.result().isFailure());
        EXPECT_EQ(created.result().error().message(), c.message);
    }
}

TEST_F(TexturePlayer, SetMediaSourceSendsStartThenSubtitleStyle) {
    LogCapture log;
    auto call = player->setMediaSource(90s, QUrl("http://h/live/u/p/1.ts"));
    ASSERT_TRUE(waitFor(call));
    ASSERT_TRUE(call.result().isSuccess());
    ASSERT_GE(native.calls.size(), 3);
    // One setMediaSource makes two native calls, so the opening call is the last but one and the
    // style is the last. With the create call from SetUp that makes at least three.
    const auto& open = native.calls[native.calls.size() - 2];
    EXPECT_EQ(open.method, "set_media_source");
    EXPECT_EQ(keys(open.arguments), (QStringList{"id", "url", "start_position_in_milliseconds"}));
    const auto args = open.arguments.value<EncodableMap>();
    EXPECT_EQ(args.value("id").toString(), "c1");
    EXPECT_EQ(args.value("url").toString(), "http://h/live/u/p/1.ts");
    EXPECT_EQ(args.value("start_position_in_milliseconds").toLongLong(), 90000);
    const auto style = last().arguments.value<EncodableMap>();
    EXPECT_EQ(last().method, "set_subtitles_style");
    // This is the default text colour 0xFFFFFFFF, sent as a positive 64-bit number and not as -1.
    EXPECT_EQ(style.value("text_color").toLongLong(), 4294967295LL);
    EXPECT_EQ(style.value("background_color").toLongLong(), 0);
    // No scale is stored here, so the default is sent, and it must go out as a double although 1.0
    // is a whole number.
    EXPECT_EQ(style.value("scale").typeId(), QMetaType::Double);
    EXPECT_EQ(style.value("scale").toDouble(), 1.0);
    EXPECT_TRUE(log.contains("setMediaSource, startAt= 0:01:30.000000"));
    // The start position is logged, but the path of the stream address must stay out of the log.
    EXPECT_FALSE(log.contains("/u/p/"));
}

TEST_F(TexturePlayer, StepsAreTakenFromTheStateWithoutClamping) {
    native.sendEvent(QVariant::fromValue(event(4000)));
    ASSERT_TRUE(waitUntil([&] { return player->state().position == 4s; }));
    ASSERT_TRUE(waitFor(player->fastRewind()));
    EXPECT_EQ(last().method, "seek");
    // 4000 ms less the default step of 10000 ms gives -6000, and the negative target is passed on
    // as it is.
    EXPECT_EQ(last().arguments.value<EncodableMap>().value("position_in_milliseconds").toLongLong(), -6000);
    // Changed after the player was created, so the step must be read when it is taken. The state
    // still says 4 s, because the rewind's seek brought no new event: 4000 + 30000 = 34000.
    prefs.setFastForwardDuration(30s);
    ASSERT_TRUE(waitFor(player->fastForward()));
    EXPECT_EQ(last().arguments.value<EncodableMap>().value("position_in_milliseconds").toLongLong(), 34000);
}

TEST_F(TexturePlayer, CallsMapToTheirMethods) {
    const PlayerTrack track{"3", "x", false, false, std::nullopt};
    // The lambdas refer to the fixture's player and the local track and run in the loop below,
    // where waiting for each call makes last() the one just sent.
    struct Case {
        std::function<PlayerCall()> call;
        QString method;
        QStringList keys;
    } cases[] = {
        {[&] { return player->playOrPause(); }, "play_or_pause", {"id"}},
        {[&] { return player->pause(); }, "pause", {"id"}},
        {[&] { return player->stop(); }, "stop", {"id"}},
        {[&] { return player->seek(1500ms); }, "seek", {"id", "position_in_milliseconds"}},
        {[&] { return player->setVolume(0.25); }, "set_volume", {"id", "value"}},
        {[&] { return player->setSubtitleTrack(track); }, "set_subtitles_track", {"id", "track_id"}},
        {[&] { return player->setAudioTrack(track); }, "set_audio_track", {"id", "track_id"}},
        {[&] { return player->setVideoSurfaceSize(1920, 1080); }, "set_video_surface_size", {"id", "width", "height"}},
        {[&] { return player->setSubtitlesSurfaceSize(1920, 1080); }, "set_subtitles_surface_size", {"id", "width", "height"}},
    };
    for (const auto& c : cases) {
        auto call = c.call();
        ASSERT_TRUE(waitFor(call));
        EXPECT_TRUE(call.result().isSuccess());
        EXPECT_EQ(last().method, c.method);
        EXPECT_EQ(keys(last().arguments), c.keys) << c.method.toStdString();
    }
    // The last case of the table is still the newest call, so this looks at the width given to
    // setSubtitlesSurfaceSize.
    EXPECT_EQ(last().arguments.value<EncodableMap>().value("width").toDouble(), 1920.0);
}

TEST_F(TexturePlayer, AnErrorReplyFailsTheCall) {
    native.failSeek = true;
    auto call = player->seek(1s);
    ASSERT_TRUE(waitFor(call));
    ASSERT_TRUE(call.result().isFailure());
    // The caller sees the native message, without the error code.
    EXPECT_EQ(call.result().error().message(), "cannot seek");
}

TEST_F(TexturePlayer, EventsBecomeStates) {
    // Track types are matched without regard to case, so "Audio" and "SUBTITLE" count. The video
    // track and the one whose type is the number 5 are left out, but they do not spoil the rest of
    // the event.
    native.sendEvent(QVariant::fromValue(event(
        2500, {track("Audio", "1", QStringLiteral("en")), track("video", "2"), track("subtitle", "4"), track(5, "6"),
               track("SUBTITLE", "5")})));
    ASSERT_TRUE(waitUntil([&] { return player->state().position == 2500ms; }));
    const auto s = player->state();
    ASSERT_EQ(s.audioTracks.size(), 1);
    EXPECT_EQ(s.audioTracks[0], (PlayerTrack{"1", "Name 1", false, true, QStringLiteral("en")}));
    ASSERT_EQ(s.subtitleTracks.size(), 2);
    // Subtitle tracks keep the order of the event even with another track between them.
    EXPECT_EQ(s.subtitleTracks[0].id, "4");
    EXPECT_EQ(s.subtitleTracks[1].id, "5");
    // A null language becomes an empty optional, not an empty string.
    EXPECT_FALSE(s.subtitleTracks[0].languageCode);
    EXPECT_TRUE(s.isPlaying);
    EXPECT_EQ(s.duration, 60s);
    EXPECT_EQ(s.buffered, 2s);
    EXPECT_EQ(s.volume, 0.5);
    EXPECT_EQ(s.videoSize, QSizeF(1280, 720));
    // The event has no subtitle text, so the field stays empty with this back-end.
    EXPECT_EQ(s.subtitleText, QString());
}

TEST_F(TexturePlayer, BadEventIsDroppedAndLaterOnesCount) {
    native.sendEvent(QVariant::fromValue(event(1000)));
    ASSERT_TRUE(waitUntil([&] { return player->state().position == 1s; }));
    auto missing = event(2000);
    missing.entries.removeAt(1); // no isBuffering
    auto wrongType = event(3000);
    // The check is strict: the integer 1 is not taken for 1.0, and the whole event is dropped.
    wrongType.entries[7].second = 1; // playbackSpeed as an integer
    LogCapture log;
    native.sendEvent(QVariant::fromValue(missing));
    native.sendEvent(QVariant::fromValue(wrongType));
    native.sendEvent(QVariant::fromValue(event(4000)));
    // Events are handled in the order sent, so once 4 s shows up both bad ones have been dealt
    // with and their log lines can be checked.
    ASSERT_TRUE(waitUntil([&] { return player->state().position == 4s; }));
    EXPECT_TRUE(log.contains("isBuffering is missing"));
    EXPECT_TRUE(log.contains("playbackSpeed is not a double"));
}

// The event map has no entry for the fit mode, so a state built from an event starts again with
// fit. A mode chosen through setFitMode therefore lasts until the next event.
TEST_F(TexturePlayer, FitIsPushedAtOnceAndTheNextEventCarriesFitAgain) {
    native.sendEvent(QVariant::fromValue(event(1000)));
    ASSERT_TRUE(waitUntil([&] { return player->state().position == 1s; }));
    ASSERT_TRUE(waitFor(player->setFitMode(PlayerFitMode::zoom)));
    EXPECT_EQ(player->state().fit, PlayerFitMode::zoom);
    // The push copies the current state and changes the fit, so the position from the last event
    // is kept.
    EXPECT_EQ(player->state().position, 1s);
    native.sendEvent(QVariant::fromValue(event(2000)));
    ASSERT_TRUE(waitUntil([&] { return player->state().position == 2s; }));
    EXPECT_EQ(player->state().fit, PlayerFitMode::fit);
}
