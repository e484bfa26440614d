/*
 * Plays test clips through the mpv-backed player and checks both the state it publishes and the
 * values the engine holds. The tests mostly await a command's future and then poll the state with
 * until(), because the state may follow only after the command is done. property() bypasses the
 * controller and asks the engine directly, which shows that a setting has really arrived there.
 */
#include "tests/player/playerfixture.h"

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {
// Runs the read through the engine, with the name captured by value because the call may run
// later. A failed read becomes "<error>", so the comparison fails with readable text.
QString property(MpvPlayerController& player, const QString& name) {
    auto future = player.engine().run<QString>([name](MpvHandle& h) { return h.getString(name); });
    waitFor(future);
    return future.result().getOrElse([] { return QStringLiteral("<error>"); });
}

QStringList names(const QList<PlayerTrack>& tracks) {
    QStringList out;
    for (const auto& t : tracks) out << t.name;
    return out;
}

// Points into the list passed in, so that list must outlive the result; the tests therefore keep a
// copy of the state in a local variable. Null means no track is active.
const PlayerTrack* active(const QList<PlayerTrack>& tracks) {
    for (const auto& t : tracks)
        if (t.isActive) return &t;
    return nullptr;
}
} // namespace

using MpvPlayer = MpvPlayerFixture;

TEST_F(MpvPlayer, EngineIsSetUpAsThePlayerNeedsIt) {
    EXPECT_EQ(player->state(), PlayerControllerState::initial());
    // With "idle" set, mpv stays alive while no file is loaded.
    EXPECT_EQ(property(*player, "idle"), "yes");
    EXPECT_EQ(property(*player, "pause"), "yes");
    EXPECT_EQ(property(*player, "keep-open"), "yes");
    // mpv prints floating-point options with six decimals, so five seconds reads as "5.000000".
    EXPECT_EQ(property(*player, "network-timeout"), "5.000000");
    EXPECT_EQ(property(*player, "title"), "Vireo");
    EXPECT_EQ(property(*player, "sub-ass"), "no");
    // mpv draws no subtitles itself; the text reaches the interface through subtitleText in the
    // state.
    EXPECT_EQ(property(*player, "sub-visibility"), "no");
    EXPECT_EQ(property(*player, "subs-with-matching-audio"), "yes");
    const QString lavf = property(*player, "demuxer-lavf-o");
    EXPECT_TRUE(lavf.contains("protocol_whitelist=tcp,tls,http,https,crypto,data")) << lavf.toStdString();
    // The file protocol must not be listed anywhere in the option, so a stream cannot make the
    // demuxer open local files.
    EXPECT_FALSE(lavf.contains("file")) << lavf.toStdString();
    EXPECT_TRUE(lavf.contains("seg_max_retry=5"));
    EXPECT_TRUE(lavf.contains("allowed_extensions=ALL"));
}

TEST_F(MpvPlayer, PlaysHlsWithTheUserAgentOnEveryRequest) {
    const QString hls = TestMedia::hls();
    ASSERT_FALSE(hls.isEmpty());
    LogCapture log;
    ASSERT_TRUE(await(player->setMediaSource(0us, served(hls))));
    EXPECT_TRUE(log.contains("setMediaSource, url = " + served(hls).toString()));
    EXPECT_TRUE(log.contains("setMediaSource, startAt= 0:00:00.000000"));
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position > 1200ms; }));
    const auto s = player->state();
    // The duration is counted in microseconds: 4,000,000 divided by 1e6 is 4.0, and 3.8 to 4.2 is
    // accepted.
    EXPECT_NEAR(double(s.duration.count()) / 1e6, 4.0, 0.2);
    EXPECT_EQ(s.videoSize, QSizeF(320, 240));
    EXPECT_FALSE(s.isBuffering);
    EXPECT_EQ(s.playbackSpeed, 1.0);

    const auto requests = server->requests();
    int segments = 0;
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.first().path.endsWith("index.m3u8"));
    // The demuxer fetches the playlist and each segment in separate requests, so the header is
    // checked on all of them and not just the first.
    for (const auto& r : requests) {
        EXPECT_EQ(r.headers.value("user-agent"), kUserAgent.toUtf8()) << r.path.toStdString();
        if (r.path.endsWith(".ts")) ++segments;
    }
    EXPECT_GE(segments, 2);
}

TEST_F(MpvPlayer, TracksAreNamedAndSwitch) {
    const QString mkv = TestMedia::tracksMkv();
    ASSERT_FALSE(mkv.isEmpty());
    ASSERT_TRUE(await(player->setMediaSource(0us, served(mkv))));
    // Both lists begin with the entries "auto" and "no", so two audio tracks make four entries and
    // one subtitle track makes three.
    ASSERT_TRUE(until([](const auto& s) { return s.audioTracks.size() == 4 && s.subtitleTracks.size() == 3; }));
    auto s = player->state();
    EXPECT_EQ(names(s.audioTracks), (QStringList{"Track auto", "Track no", "English", "German"}));
    EXPECT_EQ(names(s.subtitleTracks), (QStringList{"track auto", "track no", "english (forced)"}));
    EXPECT_EQ(s.audioTracks[3].languageCode, QStringLiteral("ger"));
    // Checked with ASSERT because the next line dereferences the pointer.
    ASSERT_TRUE(active(s.audioTracks));
    EXPECT_EQ(active(s.audioTracks)->id, "auto");
    EXPECT_EQ(active(s.subtitleTracks)->id, "auto");

    // After a switch the clip plays on: the engine once read the held file again after a switch and
    // waited for data without end (the clip is fully read long before the first switch).
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position > 0us; }));
    const Micros switchedAt = player->state().position;
    ASSERT_TRUE(await(player->setAudioTrack(s.audioTracks[3])));
    // mpv numbers the tracks of each kind from 1. Entry 3 is the second real audio track after
    // "auto" and "no", so its id is 2.
    EXPECT_EQ(property(*player, "aid"), "2");
    ASSERT_TRUE(until([&](const auto& s) { return s.position >= switchedAt + 500ms; }));
    ASSERT_TRUE(await(player->setSubtitleTrack(s.subtitleTracks[2])));
    EXPECT_EQ(property(*player, "sid"), "1");
    ASSERT_TRUE(until([](const auto& s) { return s.subtitleText == "Hello"; }));
    s = player->state();
    EXPECT_EQ(active(s.audioTracks)->id, "2");
    EXPECT_EQ(active(s.subtitleTracks)->id, "1");

    // An id the engine does not list fails and changes nothing.
    const auto unknown = player->setAudioTrack(PlayerTrack{"9", "x", false, false, std::nullopt});
    ASSERT_TRUE(waitFor(unknown));
    EXPECT_TRUE(unknown.result().isFailure());
    EXPECT_EQ(property(*player, "aid"), "2");
}

TEST_F(MpvPlayer, StartPositionIsSoughtAfterTheFirstPicture) {
    const QString clip = TestMedia::longTs();
    ASSERT_FALSE(clip.isEmpty());
    QSignalSpy pictures(player.get(), &MpvPlayerController::firstPictureRendered);
    ASSERT_TRUE(await(player->setMediaSource(12s, served(clip)), 15s));
    // Checked straight after the await: the call completes only once a picture has been rendered,
    // and the jump to 12 s must not report a second first picture.
    EXPECT_EQ(pictures.count(), 1);
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position >= 12s; }));
    // The upper bound shows that playback began near the requested position and did not merely run
    // past it.
    EXPECT_LT(player->state().position, 16s);
}

TEST_F(MpvPlayer, SeekVolumePauseAndStop) {
    const QString clip = TestMedia::longTs();
    ASSERT_TRUE(await(player->setMediaSource(0us, served(clip))));
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position > 200ms; }));

    ASSERT_TRUE(await(player->seek(20s)));
    ASSERT_TRUE(until([](const auto& s) { return s.position >= 20s && s.position < 25s; }));

    // Changed while the player is running, so the new step must apply without creating another
    // player. Going back 15 s from somewhere between 20 and 25 s lands between 5 and 10 s.
    prefs->setFastRewindDuration(15s);
    ASSERT_TRUE(await(player->fastRewind()));
    ASSERT_TRUE(until([](const auto& s) { return s.position >= 5s && s.position < 10s; }));

    ASSERT_TRUE(await(player->setVolume(0.5)));
    // The player's volume runs from 0 to 1 and mpv's is in percent, so 0.5 arrives as 50.
    EXPECT_EQ(property(*player, "volume"), "50.000000");
    ASSERT_TRUE(until([](const auto& s) { return s.volume == 0.5; }));

    ASSERT_TRUE(await(player->pause()));
    ASSERT_TRUE(until([](const auto& s) { return !s.isPlaying; }));
    EXPECT_EQ(property(*player, "pause"), "yes");
    ASSERT_TRUE(await(player->playOrPause()));
    EXPECT_EQ(property(*player, "pause"), "no");
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying; }));

    ASSERT_TRUE(await(player->stop()));
    // After a stop only "auto" and "no" remain as audio entries, which makes two. The volume is
    // not part of what is cleared, as the check below shows.
    ASSERT_TRUE(until([](const auto& s) {
        return !s.isPlaying && s.position == 0us && s.duration == 0us && s.audioTracks.size() == 2;
    }));
    EXPECT_EQ(player->state().volume, 0.5);
    EXPECT_EQ(property(*player, "idle-active"), "yes");
}

TEST_F(MpvPlayer, PlaybackDoneThenPlayStartsAgain) {
    // The fixture's first player is released before another is set up with different options.
    player.reset();
    SetUpWith(headless("4"));
    const QString clip = TestMedia::mpegTs();
    ASSERT_TRUE(await(player->setMediaSource(0us, served(clip))));
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaybackDone; }));
    auto s = player->state();
    EXPECT_FALSE(s.isPlaying);
    EXPECT_FALSE(s.isBuffering);
    EXPECT_EQ(s.audioTracks.size(), 2);
    EXPECT_EQ(s.playbackSpeed, 1.0);

    ASSERT_TRUE(await(player->playOrPause()));
    // A position below 3 s shows that playback began again from the start instead of resuming at
    // the end.
    ASSERT_TRUE(until([](const auto& s) { return !s.isPlaybackDone && s.isPlaying && s.position < 3s; }));
}

TEST_F(MpvPlayer, AudioOnlyStreamDoesNotWaitForAPicture) {
    const QString audio = TestMedia::audioOnly();
    ASSERT_FALSE(audio.isEmpty());
    // No picture will ever arrive here, so a start position that waited for one would never be
    // applied and the await would run out.
    ASSERT_TRUE(await(player->setMediaSource(1s, served(audio))));
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position >= 1s; }));
    EXPECT_EQ(player->state().videoSize, QSizeF(0, 0));
}

TEST_F(MpvPlayer, RotatedPictureReportsTurnedSize) {
    const QString clip = TestMedia::rotated();
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(await(player->setMediaSource(0us, served(clip))));
    // The reported size is the one after rotation, with width and height as the viewer sees them.
    ASSERT_TRUE(until([](const auto& s) { return s.videoSize == QSizeF(240, 320); }));
}

// One address has a port where no connection is expected, the other is a path on the running test
// server. Both carry "s3cret" in the path, which must not appear in any log line.
TEST_F(MpvPlayer, UnreachableStreamsEndInAnEngineErrorWithoutSecrets) {
    struct Case {
        QUrl url;
    } cases[] = {
        {QUrl("http://127.0.0.1:1/live/alice/s3cret/1.ts")},
        {server->url("live/alice/s3cret/404.ts")},
    };
    for (const auto& c : cases) {
        // Log and spy are new for each address, so the first case cannot satisfy the checks of the
        // second.
        LogCapture log;
        QSignalSpy errors(player.get(), &MpvPlayerController::engineError);
        const auto call = player->setMediaSource(5s, c.url);
        ASSERT_TRUE(waitFor(call, 15s)) << c.url.toString().toStdString();
        // Opening counts as successful even though the stream fails; the failure is reported
        // through engineError. The call must also finish although the picture that the 5 s start
        // would wait for never comes.
        EXPECT_TRUE(call.result().isSuccess());
        ASSERT_TRUE(waitUntil([&] { return errors.count() > 0; }, 15s)) << c.url.toString().toStdString();
        ASSERT_TRUE(until([](const auto& s) { return !s.isBuffering && !s.isPlaying; }, 5s))
            << c.url.toString().toStdString() << player->state().toString().toStdString();
        bool mpvError = false;
        for (const auto& line : log.lines()) {
            EXPECT_FALSE(line.text.contains("s3cret")) << line.text.toStdString();
            if (line.logger == "Mpv error") mpvError = true;
        }
        // At least one engine error must have been logged, otherwise the search for the secret
        // could pass on a log that never mentioned the failure.
        EXPECT_TRUE(mpvError);
        EXPECT_TRUE(log.contains("setMediaSource, url = "));
    }
}

TEST_F(MpvPlayer, OneStreamReplacesAnother) {
    ASSERT_TRUE(await(player->setMediaSource(0us, served(TestMedia::longTs()))));
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.duration > 20s; }));
    ASSERT_TRUE(await(player->setMediaSource(0us, served(TestMedia::hls()))));
    // The duration tells the streams apart: over 20 s for the first, about 4 s for the second. The
    // lower bound excludes the zero that stands there while no duration is known.
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.duration > 0us && s.duration < 5s; }));
}
