/*
 * Drives a DialogHost with no window or QML engine by playing the view's part: a test attaches the
 * view, reads the signal the host emits and answers with complete. An open dialog is held under an
 * id until that id is completed, which finishes the future its opener holds and lowers openCount.
 * Requests made before attachView are kept until it is called. A route card that cannot be loaded
 * also ends its future, with an invalid value.
 */
#include "tests/testsupport.h"
#include "ui/dialogs/dialoghost.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vireo;

TEST(DialogHost, TheErrorDialogText) {
    EXPECT_EQ(buildErrorDialog(QStringLiteral("x")),
              (AlertDialogContent{QStringLiteral("Error"), QStringLiteral("Message: x"), {QStringLiteral("Ok")}}));
}

TEST(DialogHost, AFailureDialogWaitsForTheViewAndCompletesWhenClosed) {
    DialogHost host(nullptr);
    QSignalSpy alerts(&host, &DialogHost::alertRequested);
    auto closed = showFailureDialog(host, AppError(QStringLiteral("No connection")));
    EXPECT_EQ(alerts.count(), 0); // no view yet: it waits
    EXPECT_EQ(host.openCount(), 1);

    // The waiting dialog is emitted during this call, so the spy can be read straight away. The
    // signal's first argument is the id that complete needs later.
    host.attachView();
    ASSERT_EQ(alerts.count(), 1);
    const auto args = alerts.takeFirst();
    EXPECT_EQ(args[1].toString(), QStringLiteral("Error"));
    EXPECT_EQ(args[2].toString(), QStringLiteral("Message: No connection"));
    EXPECT_EQ(args[3].toStringList(), QStringList{QStringLiteral("Ok")});
    EXPECT_EQ(args[4].toString(), QStringLiteral("Error")); // barrier label
    EXPECT_FALSE(closed.isFinished());

    host.complete(args[0].toInt(), 0);
    EXPECT_TRUE(closed.isFinished());
    EXPECT_EQ(host.openCount(), 0);
}

TEST(DialogHost, AnyThrownErrorShowsItsText) {
    DialogHost host(nullptr);
    host.attachView();
    QSignalSpy alerts(&host, &DialogHost::alertRequested);
    // An AppError and a std::exception give their own message; a thrown value of another type,
    // such as the int 42, has none to give and falls back to "Unknown error".
    struct Case {
        std::exception_ptr error;
        const char* text;
    } cases[] = {
        {std::make_exception_ptr(AppError(QStringLiteral("Stored playlist missing"))), "Message: Stored playlist missing"},
        {std::make_exception_ptr(std::runtime_error("disk full")), "Message: disk full"},
        {std::make_exception_ptr(42), "Message: Unknown error"},
    };
    for (const auto& c : cases) {
        auto closed = showFailureDialog(host, c.error);
        ASSERT_EQ(alerts.count(), 1);
        const auto args = alerts.takeFirst();
        EXPECT_EQ(args[2].toString(), QString::fromUtf8(c.text));
        // An invalid QVariant, a close without an answer, still finishes the future.
        host.complete(args[0].toInt(), QVariant());
        EXPECT_TRUE(closed.isFinished());
    }
}

TEST(DialogHost, AnUnknownIdOrASecondCloseChangesNothing) {
    DialogHost host(nullptr);
    host.attachView();
    auto first = host.showPlatformDialog(buildErrorDialog(QStringLiteral("a")), QStringLiteral("Error"));
    auto second = host.showPlatformDialog(buildErrorDialog(QStringLiteral("b")), QStringLiteral("Error"));
    host.complete(999, 0);
    EXPECT_EQ(host.openCount(), 2);
    // Ids follow the order of opening, so 2 is the second dialog. Repeating the call must neither
    // finish the first future nor lower the count again: it stays at 1.
    host.complete(2, 0);
    host.complete(2, 0);
    EXPECT_FALSE(first.isFinished());
    ASSERT_TRUE(second.isFinished());
    EXPECT_EQ(second.result().toInt(), 0);
    EXPECT_EQ(host.openCount(), 1);
}

TEST(DialogHost, ARouteCardWaitsForTheViewAndClosesUnansweredWhenNoViewCanMakeIt) {
    DialogHost host(nullptr);
    QPointer<QObject> made;
    host.addRoute(Route::VodDetails, [&](const QVariantMap&) {
        auto model = std::make_unique<QObject>();
        // Watched before ownership moves into the RoutePage; the QPointer turns null when the
        // model is destroyed, which is how the test sees it freed.
        made = model.get();
        return RoutePage{QUrl(QStringLiteral("qrc:/Card.qml")), std::move(model)};
    });
    QSignalSpy shown(&host, &DialogHost::componentRequested);
    auto closed = host.openForResult(Route::VodDetails);
    EXPECT_FALSE(closed.isFinished()) << "no view yet: it waits";
    EXPECT_TRUE(made);
    EXPECT_EQ(host.openCount(), 1);

    test::LogCapture log;
    host.attachView(); // a view without an engine to make the card with
    EXPECT_EQ(shown.count(), 0);
    ASSERT_TRUE(closed.isFinished());
    EXPECT_FALSE(closed.result().isValid());
    EXPECT_TRUE(made.isNull());
    EXPECT_EQ(host.openCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("The card qrc:/Card.qml did not load on the dialog host: no view is attached")));
}
