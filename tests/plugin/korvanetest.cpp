// The plug-in as the application meets it: through the channel "player" of the host messenger.
#include "core/methodchannel/methodchannel.h"
#include "core/methodchannel/pluginhost.h"
#include "plugin/korvane.h"
#include "tests/testsupport.h"

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {
// The raw reply bytes of one call on "player".
QByteArray rawCall(HostMessenger& messenger, const QString& method) {
    // Stays unset until the callback runs, which keeps a missing reply apart from an empty one; an
    // empty reply is the answer for a method that isn't implemented.
    std::optional<QByteArray> reply;
    messenger.app().send("player", StandardMethodCodec::instance().encodeMethodCall({method, {}}),
                         [&](const QByteArray& bytes) { reply = bytes; });
    waitUntil([&] { return reply.has_value(); });
    return reply.value_or("<no reply>");
}

player::VersionTest systemIs(int major, int minor) {
    return [=](int wantMajor, int wantMinor, int servicePack) {
        return servicePack <= 0 && (major > wantMajor || (major == wantMajor && minor >= wantMinor));
    };
}
} // namespace

// 6.3 and 6.2 share one text, and versions below 6.1 match no name, which leaves just "Windows "
// with its trailing blank.
TEST(Korvane, VersionTextFollowsTheSystem) {
    struct Case {
        int major, minor;
        QString text;
    } cases[] = {{10, 0, "Windows 10+"}, {6, 3, "Windows 8"}, {6, 2, "Windows 8"}, {6, 1, "Windows 7"},
                 {6, 0, "Windows "}, {5, 1, "Windows "}};
    for (const auto& c : cases) EXPECT_EQ(player::Korvane::platformVersionText(systemIs(c.major, c.minor)), c.text);
}

class KorvaneChannel : public ::testing::Test {
protected:
    // The version test is set before the plug-in is registered, so each call in these tests sees a
    // 10.0 system whatever machine runs them.
    void SetUp() override {
        player::Korvane::setVersionTest(systemIs(10, 0));
        host.registerPlugin(&player::registerKorvane);
    }
    // The version test is static and would otherwise carry over into later tests of the same
    // process.
    void TearDown() override { player::Korvane::setVersionTest({}); }

    // Declared before the host, which is built on it and is therefore destroyed first.
    HostMessenger messenger;
    PluginHost host{messenger};
};

// 00 marks success, 07 a string and 0b its 11 characters.
TEST_F(KorvaneChannel, AnswersGetPlatformVersionWithTheCodecBytes) {
    EXPECT_EQ(rawCall(messenger, "getPlatformVersion").toHex(' '),
              (QByteArray::fromHex("00070b") + "Windows 10+").toHex(' '));
}

// Names are compared exactly: other letter case, one letter more, one letter less and the empty
// name all miss. The raw reply is then empty, which MethodChannel turns into a failure naming the
// method and the channel.
TEST_F(KorvaneChannel, EveryOtherMethodIsNotImplemented) {
    for (const char* method : {"create", "set_media_source", "getplatformversion", "getPlatformVersionX", "getPlatformVersio", ""})
        EXPECT_TRUE(rawCall(messenger, method).isEmpty()) << method;

    MethodChannel channel(messenger.app(), "player");
    auto created = channel.invokeMethod("create", QVariant::fromValue(EncodableMap{{QStringLiteral("id"), QStringLiteral("x")}}));
    ASSERT_TRUE(waitFor(created));
    ASSERT_TRUE(created.result().isFailure());
    EXPECT_EQ(created.result().error().message(), "No implementation found for method create on channel player");
}

TEST_F(KorvaneChannel, ASecondRegistrarGetsItsOwnPlugin) {
    HostMessenger other;
    PluginHost otherHost(other);
    otherHost.registerPlugin(&player::registerKorvane);
    // One registrar comes from the fixture's host and one from this test, so registrars of earlier
    // tests must be gone by now.
    EXPECT_EQ(PluginRegistrarManager::instance().count(), 2);
    // Skips the success byte, the string tag and the size, leaving the text.
    EXPECT_EQ(rawCall(other, "getPlatformVersion").mid(3), "Windows 10+");
    EXPECT_EQ(rawCall(messenger, "getPlatformVersion").mid(3), "Windows 10+");
}

// Goes through the real shared library and its exported function instead of registering
// in-process, and uses no fixture, so no version test is set here.
TEST(KorvaneLibrary, HostRunnerLoadsTheSharedLibrary) {
    HostMessenger messenger;
    PluginHost host(messenger);
    const auto loaded = host.load(VIREO_KORVANE_PATH, "KorvaneCApiRegisterWithRegistrar");
    ASSERT_TRUE(loaded.isSuccess()) << loaded.error().message().toStdString();
    MethodChannel channel(messenger.app(), "player");
    auto version = channel.invokeMethod("getPlatformVersion");
    ASSERT_TRUE(waitFor(version));
    ASSERT_TRUE(version.result().isSuccess());
    // Not a Windows system: the version tests fail and the text ends after the blank.
    EXPECT_EQ(version.result().value().toString(), "Windows ");

    // An export that can't be found and a file that doesn't exist both come back as failures the
    // host can report.
    EXPECT_TRUE(host.load(VIREO_KORVANE_PATH, "NoSuchExport").isFailure());
    EXPECT_TRUE(host.load("/nonexistent/libkorvane.so", "KorvaneCApiRegisterWithRegistrar").isFailure());
}
