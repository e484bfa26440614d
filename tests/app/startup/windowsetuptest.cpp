/*
 * Tests how the start-up sets up the window and how the window's size reaches the home state. A
 * fake window records the calls, and a test clock replaces the home state's quiet period.
 * startWindowSetUp() runs the whole sequence and waits for readiness, while other tests call the
 * option, ready and size functions directly. The home state is registered afresh for each test,
 * because it is looked up through the global service locator.
 */
#include "app/startup/windowsetup.h"

#include "core/reactive/clock.h"
#include "core/registry/servicelocator.h"
#include "screens/home/homestateimpl.h"
#include "tests/app/startup/fakewindowmanager.h"
#include "tests/testsupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

class WindowSetUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        serviceLocator().reset();
        home = std::make_shared<HomeStateImpl>(clock);
        serviceLocator().registerInstance<HomeState>(home);
        HomeStateImpl::installSingleton(home.get());
    }
    void TearDown() override { serviceLocator().reset(); }
    // The home state publishes a size only after its delay, so reading it without moving the clock
    // would give the old value.
    WindowSize homeSizeAfterDelay() {
        clock.advance(HomeStateImpl::kWindowSizeDelay);
        return home->windowSize();
    }
    TestClock clock;
    std::shared_ptr<HomeStateImpl> home;
    test::FakeWindowManager window;
};

TEST_F(WindowSetUpTest, OptionsAreAppliedOnceTheWindowIsReadyThenTheReadyCallbackRuns) {
    // Both states are set beforehand so that the set-up has something to undo, seen as
    // "setFullScreen(0)" and "unmaximize" in the list.
    window.fullScreen = true;
    window.maximized = true;
    startWindowSetUp(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.calls, QStringList{"ensureInitialized"}) << "nothing before the window is ready";

    window.makeReady();
    // "focus" is the last call of the sequence, so once it is there the list is complete and can
    // be compared as a whole.
    ASSERT_TRUE(test::waitUntil([&] { return window.calls.contains("focus"); }));
    EXPECT_EQ(window.calls, QStringList({"ensureInitialized", "setFullScreen(0)", "unmaximize",
                                         "setMinimumSize(1280x720)", "setSkipTaskbar(0)", "setTitle(Vireo)",
                                         "setTitleBarStyle(normal,1)", "show", "focus"}));
}

TEST_F(WindowSetUpTest, AMinimisedWindowIsRestoredBeforeItIsShown) {
    window.minimized = true;
    applyWindowOptions(window, WindowOptions{});
    EXPECT_FALSE(window.minimized);
    // Drops the calls made by the options, so that the list starts with what the ready callback
    // does.
    window.calls.clear();
    window.minimized = true; // minimised again before it was ready
    onWindowReady(window);
    EXPECT_EQ(window.calls.mid(0, 3), QStringList({"restore", "show", "focus"}));
}

TEST_F(WindowSetUpTest, ReadyEnlargesOnlyAWindowSmallInBothDirections) {
    // The size grows only when width and height are both too small: 1024x600 becomes 1280x720, but
    // 1024x800 keeps its narrow width because its height is sufficient, and 1400x600 keeps its low
    // height.
    struct Case { QSizeF before; QSizeF after; };
    const Case cases[] = {
        {{1024, 600}, {1280, 720}},
        {{1024, 800}, {1024, 800}},
        {{1400, 600}, {1400, 600}},
        {{1600, 900}, {1600, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.before.width()).arg(c.before.height()).toStdString());
        window.windowSize = c.before;
        onWindowReady(window);
        EXPECT_EQ(window.size(), c.after);
        // In the first row the window ends at 1280x720 while the home state still gets 1024x600.
        // The fake's setSize() tells no listener, so no later update hides which size was passed
        // on.
        EXPECT_EQ(homeSizeAfterDelay(), (WindowSize{c.before.width(), c.before.height()}))
            << "the home state receives the size read before any change";
    }
}

TEST_F(WindowSetUpTest, ResizesReachTheHomeStateAndNothingBreaksBeforeItIsRegistered) {
    window.windowSize = {1500, 900};
    updateHomeWindowSize(window);
    EXPECT_EQ(homeSizeAfterDelay(), (WindowSize{1500, 900}));

    // Takes the home state out of the locator; the call after it passes as long as it neither
    // throws nor crashes.
    serviceLocator().reset();
    updateHomeWindowSize(window); // no home state yet: the size is read again when the window is ready
}

} // namespace
} // namespace vireo
