/*
 * Checks the order and the failure behaviour of initApp() with steps that do no real work. A
 * recorder builds the set of step functions, each of which notes its name in a shared list before
 * it answers, and the tests compare that list with the expected sequence. The step functions hold
 * a pointer to the recorder, so it has to outlive the start that uses them. Failures come in two
 * forms, a future that carries an exception and a step that throws directly, and both must end up
 * in the future that initApp() returns.
 */
#include "app/startup/initapp.h"

#include "core/apperror.h"
#include "tests/app/startup/stubplayer.h"
#include "tests/testsupport.h"

#include <QCoreApplication>
#include <QPromise>
#include <gtest/gtest.h>

namespace vireo {
namespace {

// Steps that record their order; `failAt` names the step that fails.
struct RecordingSteps {
    QStringList order;
    // Matched against the short step name, such as "locales" or "player"; left empty, it matches
    // none and every step succeeds. The user agent and window set-up steps do not look at it.
    QString failAt;
    std::shared_ptr<QPromise<void>> registration; // when set, registration waits for it
    std::shared_ptr<PlayerController> player = std::make_shared<test::StubPlayer>();

    QFuture<void> step(const QString& name) {
        // The name is noted before the failure is decided, so a failing step still appears as the
        // last entry of the order.
        order << name;
        if (name == failAt) return QtFuture::makeExceptionalFuture(std::make_exception_ptr(AppError(name + " failed")));
        return QtFuture::makeReadyFuture();
    }
    InitAppSteps steps() {
        InitAppSteps s;
        s.initCloudServices = [this] { return step("cloud"); };
        s.registerServices = [this](bool isMainWorker) {
            // Adds an extra entry when the flag is false, which makes the exact order comparisons
            // fail if the start registers its services as anything but the main worker.
            if (!isMainWorker) order << "registerServices(false)";
            if (registration) {
                order << "registerServices";
                return registration->future();
            }
            return step("registerServices");
        };
        s.startWindowSetUp = [this] { order << "windowSetUp"; };
        s.loadLocalesAsset = [this] { return step("locales"); };
        s.userAgent = [this] {
            order << "userAgent";
            return QtFuture::makeReadyFuture(QStringLiteral("Vireo/1.0.0 Linux/12"));
        };
        s.createPlayerController = [this](const QString& userAgent) {
            // The agent goes into the entry to prove that the result of the previous step reaches
            // this one. This step cannot use step(), because its future carries a player instead
            // of void.
            order << "player(" + userAgent + ")";
            if (failAt == "player")
                return QtFuture::makeExceptionalFuture<std::shared_ptr<PlayerController>>(
                    std::make_exception_ptr(AppError("player failed")));
            return QtFuture::makeReadyFuture(player);
        };
        return s;
    }
};

// Gives the message of the error a finished start carries, or an empty string when it succeeded.
// Waiting on or reading a failed future rethrows its exception here, and the catch turns it into
// text.
QString failureOf(QFuture<AppStart> future) {
    try {
        future.waitForFinished();
        future.result();
    } catch (...) {
        return AppError::from(std::current_exception()).message();
    }
    return {};
}

TEST(InitAppTest, RunsItsStepsInOrderAndAnswersWhatTheyMade) {
    RecordingSteps recording;
    QObject context;
    auto start = initApp(recording.steps(), &context);
    ASSERT_TRUE(test::waitFor(start));
    EXPECT_EQ(recording.order, QStringList({"cloud", "registerServices", "windowSetUp", "locales", "userAgent",
                                             "player(Vireo/1.0.0 Linux/12)"}));
    EXPECT_EQ(start.result().userAgent, "Vireo/1.0.0 Linux/12");
    // The same shared pointer must come back, not merely some player.
    EXPECT_EQ(start.result().playerController, recording.player);
}

TEST(InitAppTest, AFailingStepStopsTheStartAndFailsIt) {
    // Each row lists the steps expected to have run, the failing one included. With
    // "registerServices" failing, the list ends there and "windowSetUp" is absent, which shows
    // that the window set-up comes after the registration has succeeded.
    struct Case { const char* failAt; QStringList ran; };
    const Case cases[] = {
        {"cloud", {"cloud"}},
        {"registerServices", {"cloud", "registerServices"}},
        {"locales", {"cloud", "registerServices", "windowSetUp", "locales"}},
        {"player", {"cloud", "registerServices", "windowSetUp", "locales", "userAgent", "player(Vireo/1.0.0 Linux/12)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        // A new recorder for each row keeps the order of one case out of the next.
        RecordingSteps recording;
        recording.failAt = c.failAt;
        QObject context;
        auto start = initApp(recording.steps(), &context);
        ASSERT_TRUE(test::waitFor(start));
        EXPECT_EQ(failureOf(start), QString(c.failAt) + " failed");
        EXPECT_EQ(recording.order, c.ran);
    }
}

TEST(InitAppTest, AThrowingStepFailsTheStartInsteadOfEscaping) {
    RecordingSteps recording;
    InitAppSteps steps = recording.steps();
    // This throws before any future exists, unlike failAt, which returns a future that already
    // holds the error. Both have to reach the caller the same way.
    steps.initCloudServices = []() -> QFuture<void> { throw AppError("bindings"); };
    QObject context;
    auto start = initApp(steps, &context);
    ASSERT_TRUE(test::waitFor(start));
    EXPECT_EQ(failureOf(start), "bindings");
}

TEST(InitAppTest, EachStepWaitsForTheAwaitedOneBeforeIt) {
    RecordingSteps recording;
    // Holding this promise open freezes the start in the middle of the registration, so the test
    // can look at what has not happened yet.
    recording.registration = std::make_shared<QPromise<void>>();
    recording.registration->start();
    QObject context;
    auto start = initApp(recording.steps(), &context);
    ASSERT_TRUE(test::waitUntil([&] { return recording.order.contains("registerServices"); }));
    // Gives queued continuations a chance to run, so that a start which did not wait would show
    // itself in the two checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(start.isFinished());
    EXPECT_FALSE(recording.order.contains("windowSetUp"));
    recording.registration->finish();
    ASSERT_TRUE(test::waitFor(start));
    EXPECT_EQ(recording.order.last(), "player(Vireo/1.0.0 Linux/12)");
}

} // namespace
} // namespace vireo
