// A card opened by route on the dialog layer of a real window: the factory's view model goes to
// the card's content, which owns it; the card completes with its result; a route that does not
// open leaves no card and no view model behind.
#include "core/registry/servicelocator.h"
#include "tests/testsupport.h"
#include "tests/ui/routepages.h"
#include "tests/viewsupport.h"
#include "ui/dialogs/dialoghost.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

// Gives a test its own host, engine and exposed window with a DialogLayer, plus QML pages to load
// as cards. A test registers a route, opens it from C++ or through the window's openFromView, then
// checks the card, the result and whether the view model was freed.
class DialogRoute : public ::testing::Test {
protected:
    // The host is installed before the window is created, so the DialogHost that the QML names is
    // the one the tests add routes to. The window's result starts as "none", which lets a test
    // tell an unanswered close from a callback that never ran.
    void SetUp() override {
        pages.write("Card.qml", R"(
            import QtQuick
            Rectangle {
                objectName: "routeCard"
                required property QtObject viewModel
                signal done(var result)
                color: "#335577"
                Text { anchors.centerIn: parent; color: "white"; font.pixelSize: 28; text: parent.viewModel.objectName }
            })");
        pages.writeBroken(QStringLiteral("Broken.qml"));
        // The card's content asks for a view model of another type: it is not made.
        pages.write("Mistyped.qml", "import QtQuick\nItem { required property Item viewModel }\n");
        host = std::make_shared<DialogHost>(nullptr);
        DialogHost::installSingleton(host.get());
        QString error;
        window.reset(createWindow(engine, R"(
            import QtQuick
            import QtQuick.Controls
            import Vireo.Ui
            import Vireo.Ui.Dialogs
            ApplicationWindow {
                id: window
                width: 960; height: 540; visible: true
                property var result: "none"
                function openFromView(arguments) {
                    return DialogHost.open(Route.VodDetails, arguments, r => window.result = r);
                }
                StackView {
                    id: stack
                    anchors.fill: parent
                    initialItem: Rectangle { color: "#202020" }
                }
                DialogLayer {
                    anchors.fill: parent
                    blurSource: stack
                    navigator: stack
                }
            })",
                                  QUrl(QStringLiteral("qrc:/dialogroutetest.qml")), &error));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // window without checking it.
        ASSERT_TRUE(window) << error.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The window goes first, while the engine and the host its QML uses still exist; the services
    // are dropped after it.
    void TearDown() override {
        window.reset();
        serviceLocator().reset();
    }

    // A route to the card whose view model the test keeps an eye on (made).
    void addRoute(Route::Page route, const QString& file) { host->addRoute(route, pages.watched(file)); }
    // Opens the route VodDetails as a view does, its result going to the window's "result".
    bool openFromView(const QVariantMap& arguments) {
        // An untyped QML function takes and returns QVariant in invokeMethod. DialogHost.open
        // answers whether the card opened, not how it closed; that reaches the callback.
        QVariant opened;
        QMetaObject::invokeMethod(window.get(), "openFromView", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, arguments));
        return opened.toBool();
    }
    QQuickItem* card() const { return findItem(window.get(), QStringLiteral("routeCard")); }
    // Searches for the dialog around a card instead of its routeCard content, so a frame left
    // without content is found too.
    bool noCardLeft() const { return findAll(window.get(), QStringLiteral("cardDialog")).isEmpty(); }

    RoutePages pages;
    // An alias of the pointer inside pages, so pages has to stay declared above it: members are
    // initialised in order of declaration.
    QPointer<QObject>& made = pages.made;
    std::shared_ptr<DialogHost> host;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace

TEST_F(DialogRoute, TheCardOwnsItsViewModelAndCompletesWithItsResult) {
    QmlWarningCapture warnings;
    addRoute(Route::VodDetails, QStringLiteral("Card.qml"));
    ASSERT_TRUE(host->hasRoute(Route::VodDetails));
    QFuture<QVariant> closed = host->openForResult(Route::VodDetails, {{QStringLiteral("name"), QStringLiteral("From code")}});
    QPointer<QQuickItem> content;
    // Loading and layout may take several event loop turns, so the test waits for an item with a
    // real width. The QPointer turns null if the card is deleted meanwhile, so no dangling pointer
    // is read.
    ASSERT_TRUE(waitUntil([&] { return (content = card()) != nullptr && content->width() > 0; }));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->objectName(), QStringLiteral("From code")) << "the factory read the route's arguments";
    EXPECT_EQ(content->property("viewModel").value<QObject*>(), made.data());
    EXPECT_EQ(made->parent(), content.data()) << "the card's content owns its view model";
    ASSERT_TRUE(waitUntilSettled(window.get()));
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots/dialogroute-card.png")));

    // Emitting the content's done signal from outside stands in for a choice made on the card; its
    // value becomes the future's result.
    QMetaObject::invokeMethod(content, "done", Q_ARG(QVariant, QVariant(QStringLiteral("picked"))));
    ASSERT_TRUE(waitUntil([&] { return closed.isFinished(); }));
    EXPECT_EQ(closed.result().toString(), QStringLiteral("picked"));
    // Removal of the card can lag behind the finished future, so this is waited for and not
    // checked at once.
    EXPECT_TRUE(waitUntil([&] { return made.isNull() && noCardLeft(); })) << "closing the card frees its view model";
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DialogRoute, AViewOpensACardByRouteAndHearsItClose) {
    addRoute(Route::VodDetails, QStringLiteral("Card.qml"));
    EXPECT_TRUE(openFromView({{QStringLiteral("name"), QStringLiteral("From the view")}}));
    ASSERT_TRUE(waitUntil([&] { return card() != nullptr; }));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->objectName(), QStringLiteral("From the view"));
    ASSERT_TRUE(waitUntilSettled(window.get()));

    // A press beside the card dismisses it: no result.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return window->property("result").toString() != QStringLiteral("none"); }));
    // A JavaScript null reads back as a null variant and undefined as an invalid one; either
    // counts as no result.
    EXPECT_TRUE(window->property("result").isNull() || !window->property("result").isValid());
    EXPECT_TRUE(waitUntil([&] { return made.isNull() && noCardLeft(); }));
}

TEST_F(DialogRoute, NothingStaysBehindARouteThatDoesNotOpen) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* logged;
    };
    // The first three fail while the page is loaded, the last two because the factory gives no
    // view model; the logged text has to tell them apart. In the fourth, the empty arguments make
    // routeArgument fail before the return is reached.
    const Case cases[] = {
        {"a page with an error", [&] { addRoute(Route::VodDetails, QStringLiteral("Broken.qml")); },
         "did not load on the dialog host"},
        {"a page that does not exist", [&] { addRoute(Route::VodDetails, QStringLiteral("Missing.qml")); },
         "did not load on the dialog host"},
        {"a page that does not take the view model", [&] { addRoute(Route::VodDetails, QStringLiteral("Mistyped.qml")); },
         "did not load on the dialog host: the view did not make it"},
        {"a factory that fails",
         [&] {
             host->addRoute(Route::VodDetails, [](const QVariantMap& arguments) -> RoutePage {
                 routeArgument<QString>(Route::VodDetails, arguments, QStringLiteral("content"));
                 return {};
             });
         },
         "The route VodDetails did not open: The route VodDetails was opened without its \"content\""},
        {"a factory that makes no view model",
         [&] { host->addRoute(Route::VodDetails, [](const QVariantMap&) { return RoutePage{}; }); },
         "The route VodDetails made no view model"},
    };
    for (const Case& c : cases) {
        // The cases all reuse VodDetails, so a new registration has to take over from the one
        // before. Clearing made keeps a pointer from an earlier case out of the check below.
        made.clear();
        c.setUp();
        LogCapture log;
        EXPECT_FALSE(openFromView({})) << c.what;
        EXPECT_TRUE(made.isNull()) << c.what << ": the view model of a card that did not load is freed";
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.what;
        EXPECT_TRUE(waitUntil([&] { return noCardLeft(); })) << c.what << ": an empty card stayed";
        EXPECT_EQ(host->openCount(), 0) << c.what;
        // The caller learns of the failure from the false return; onClosed is for cards that did
        // open.
        EXPECT_EQ(window->property("result").toString(), QStringLiteral("none")) << c.what << ": onClosed was called";
    }

    LogCapture log;
    // LivePlayer was never registered. The future comes back already finished with an invalid
    // value, so a caller that waits on it is not left hanging.
    QFuture<QVariant> closed = host->openForResult(Route::LivePlayer);
    EXPECT_TRUE(closed.isFinished());
    EXPECT_FALSE(closed.result().isValid());
    EXPECT_TRUE(log.contains(QStringLiteral("No route LivePlayer on the dialog host")));
}
