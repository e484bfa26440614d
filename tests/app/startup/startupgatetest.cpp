/*
 * Tests the gate between the process start and the application view at three levels: the state
 * object alone, the process-wide appStartup() call, and the QML view on top of them. The start-up
 * is replaced by a function whose future the test completes or fails when it chooses, so the
 * running state can be observed as well as both outcomes. The state tests also follow the gate's
 * window listener, from its registration to its removal. The replaced start-up function is global,
 * so the tests that set it clear it again.
 */
#include "app/qmlsetup.h"
#include "app/startup/startupgate.h"

#include "core/apperror.h"
#include "core/reactive/clock.h"
#include "core/registry/servicelocator.h"
#include "screens/home/homestateimpl.h"
#include "tests/app/startup/fakewindowmanager.h"
#include "tests/app/startup/stubplayer.h"
#include "tests/testsupport.h"

#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using Status = StartupGateState::Status;

// A start-up under the test's control: it counts its runs and stays unfinished until the test adds
// a result or an exception and finishes the promise. The function captures this object's address,
// so the object is declared before the gate and outlives it.
struct Startup {
    int runs = 0;
    QPromise<AppStart> promise;
    StartupFunction function() {
        return [this] {
            ++runs;
            promise.start();
            return promise.future();
        };
    }
};

TEST(StartupGateStateTest, RunsTheStartUpOnceAndShowsTheApplicationWhenItCompletes) {
    Startup startup;
    test::FakeWindowManager window;
    StartupGateState gate(startup.function(), &window);
    // The spy is attached before start(), so the single signal counted below is the move to
    // Completed; entering Running emits none.
    QSignalSpy spy(&gate, &StartupGateState::statusChanged);
    gate.start();
    gate.start(); // a rebuild of the view
    EXPECT_EQ(startup.runs, 1);
    EXPECT_EQ(gate.status(), Status::Running);

    startup.promise.addResult(AppStart{"Vireo/desktop"});
    startup.promise.finish();
    ASSERT_TRUE(test::waitUntil([&] { return gate.status() == Status::Completed; }));
    EXPECT_EQ(gate.userAgent(), "Vireo/desktop");
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(startup.runs, 1);
}

TEST(StartupGateStateTest, AFailedStartUpShowsItsErrorAndTheWindow) {
    Startup startup;
    test::FakeWindowManager window;
    test::LogCapture log;
    StartupGateState gate(startup.function(), &window);
    gate.start();
    // An exception alone does not end the future; the finish() that follows does.
    startup.promise.setException(std::make_exception_ptr(AppError("The data store cannot be opened")));
    startup.promise.finish();
    ASSERT_TRUE(test::waitUntil([&] { return gate.status() == Status::Failed; }));
    EXPECT_EQ(gate.errorMessage(), "The data store cannot be opened");
    EXPECT_TRUE(window.shown) << "the error is visible even when the window set-up never ran";
    EXPECT_TRUE(log.contains("Start-up failed: The data store cannot be opened"));
}

TEST(StartupGateStateTest, ListensToTheWindowWhileItLives) {
    serviceLocator().reset();
    TestClock clock;
    auto home = std::make_shared<HomeStateImpl>(clock);
    serviceLocator().registerInstance<HomeState>(home);
    // The singleton is given a raw pointer, so the local shared pointer keeps the home state alive
    // for the whole test.
    HomeStateImpl::installSingleton(home.get());
    Startup startup;
    test::FakeWindowManager window;
    {
        StartupGateState gate(startup.function(), &window);
        EXPECT_TRUE(window.listeners.isEmpty()) << "registered when it starts";
        gate.start();
        EXPECT_EQ(window.listeners.size(), 1);
        window.resize({1600, 1000});
        // The home state takes a new size only after a quiet period. Moving the test clock by
        // exactly that period makes 1600x1000 arrive without real waiting.
        clock.advance(HomeStateImpl::kWindowSizeDelay);
        EXPECT_EQ(home->windowSize(), (WindowSize{1600, 1000}));
    }
    EXPECT_TRUE(window.listeners.isEmpty()) << "removed when it is disposed";
    serviceLocator().reset();
}

// The second call must share the start-up of the first: one run, yet the second future still
// delivers the agent.
TEST(AppStartupTest, TheProcessStartsOnlyOnce) {
    int runs = 0;
    setAppStartupFunction([&] {
        ++runs;
        return QtFuture::makeReadyFuture(AppStart{"agent"});
    });
    auto first = appStartup();
    auto second = appStartup();
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(test::waitFor(second));
    EXPECT_EQ(second.result().userAgent, "agent");
    // The function refers to the local counter, so it must not stay installed after the test ends.
    setAppStartupFunction(nullptr);
}

// The view: nothing while the start-up runs, the application view or the error view after it.
class StartupGateViewTest : public ::testing::Test {
protected:
    void SetUp() override { setUpQmlEngine(engine); }
    void TearDown() override { setAppStartupFunction(nullptr); }

    // Builds the gate from inline QML, with an application view that exposes the start-up's user
    // agent as a property the test can read. The caller owns the item; a compile error gives null
    // and reports the QML errors, so callers assert on the result. The start-up function has to be
    // set before this is called.
    std::unique_ptr<QQuickItem> create() {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Vireo.App.Startup
            StartupGate {
                width: 400; height: 300
                appView: Component {
                    Item { objectName: "appView"; property string agent: startup.userAgent }
                }
            })", QUrl("qrc:/test/Gate.qml"));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(item) << component.errorString().toStdString();
        return item;
    }
    QQmlEngine engine;
};

TEST_F(StartupGateViewTest, ShowsNothingThenTheApplication) {
    QPromise<AppStart> promise;
    promise.start();
    setAppStartupFunction([&] { return promise.future(); });
    auto gate = create();
    ASSERT_TRUE(gate);
    // The event loop runs once with the promise still open, so a view that appeared too early
    // would be found by the two checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(gate->findChild<QQuickItem*>("appView"), nullptr);
    EXPECT_EQ(gate->findChild<QQuickItem*>("startupErrorView"), nullptr);

    auto player = std::make_shared<test::StubPlayer>();
    promise.addResult(AppStart{"Vireo/desktop", player});
    promise.finish();
    ASSERT_TRUE(test::waitUntil([&] { return gate->findChild<QQuickItem*>("appView") != nullptr; }));
    auto* view = gate->findChild<QQuickItem*>("appView");
    EXPECT_EQ(view->property("agent").toString(), "Vireo/desktop");
}

TEST_F(StartupGateViewTest, ShowsTheErrorWhenTheStartUpFails) {
    // The future has already failed when the gate asks for it, so the error view must also appear
    // when there is no running phase to observe.
    setAppStartupFunction([] {
        return QtFuture::makeExceptionalFuture<AppStart>(std::make_exception_ptr(AppError("Media engine failed")));
    });
    auto gate = create();
    ASSERT_TRUE(gate);
    ASSERT_TRUE(test::waitUntil([&] { return gate->findChild<QQuickItem*>("startupErrorView") != nullptr; }));
    // The text is looked up only after the error view exists; before that, there would be nothing
    // to find.
    auto* text = gate->findChild<QQuickItem*>("startupErrorText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text").toString(), "Media engine failed");
    EXPECT_EQ(gate->findChild<QQuickItem*>("appView"), nullptr);
}

} // namespace
} // namespace vireo
