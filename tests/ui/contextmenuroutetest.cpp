// A pop-up menu opened by route on the application's pop-up layer in a real window: the
// factory's view model goes to the menu's content, which owns it; the menu shows at the pointer
// once the content is ready and only while the item that asked is shown; closing it frees both;
// a route that does not open leaves nothing behind.
#include "tests/testsupport.h"
#include "tests/ui/routepages.h"
#include "tests/viewsupport.h"
#include "ui/contextmenuhost.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

class ContextMenuRoute : public ::testing::Test {
protected:
    void SetUp() override {
        // Ready when the test says so, or at once when the view model is named "ready".
        pages.write("Menu.qml", R"(
            import QtQuick
            Rectangle {
                objectName: "routeMenu"
                required property QtObject viewModel
                property bool ready: viewModel.objectName === "ready"
                signal done
                implicitHeight: 120
                color: "#335577"
                Text { anchors.centerIn: parent; color: "white"; font.pixelSize: 20; text: parent.viewModel.objectName }
            })");
        pages.writeBroken(QStringLiteral("Broken.qml"));
        pages.write("Mistyped.qml", "import QtQuick\nItem { required property Item viewModel; property bool ready; signal done }\n");
        pages.write("Mute.qml", "import QtQuick\nItem { required property QtObject viewModel }\n");
        host = std::make_shared<ContextMenuHost>(nullptr);
        ContextMenuHost::installSingleton(host.get());
        QString error;
        window.reset(createWindow(engine, R"(
            import QtQuick
            import QtQuick.Controls
            import Vireo.Ui
            ApplicationWindow {
                width: 960; height: 540; visible: true
                Rectangle {
                    objectName: "asker"
                    width: 200; height: 100
                    color: "#404040"
                }
                ContextMenu {
                    anchors.fill: parent
                }
            })",
                                  QUrl(QStringLiteral("qrc:/contextmenuroutetest.qml")), &error));
        ASSERT_TRUE(window) << error.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        asker = findItem(window.get(), QStringLiteral("asker"));
        ASSERT_TRUE(asker);
    }

    void TearDown() override {
        window.reset();
        ContextMenuHost::uninstallSingleton();
    }

    // A route to the menu whose view model the test keeps an eye on (made).
    void addRoute(Route::Page route, const QString& file) { host->addRoute(route, pages.watched(file)); }
    // The menu's content made by the latest open, which the test keeps an eye on too.
    QPointer<QQuickItem> open(const QString& name, QQuickItem* context) {
        QSignalSpy madeContent(host.get(), &ContextMenuHost::menuMade);
        if (!host->open(Route::VodMenu, {{QStringLiteral("name"), name}}, context) || madeContent.count() != 1) return nullptr;
        return madeContent.at(0).at(0).value<QQuickItem*>();
    }
    QQuickItem* card() const { return findItem(window.get(), QStringLiteral("routeMenu")); }
    bool shows(QQuickItem* content) const { return content && content->isVisible() && content == card(); }

    RoutePages pages;
    QPointer<QObject>& made = pages.made;
    std::shared_ptr<ContextMenuHost> host;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* asker = nullptr;
};

} // namespace

TEST_F(ContextMenuRoute, TheMenuShowsAtThePointerOnceReadyAndFreesItsViewModelWhenClosed) {
    QmlWarningCapture warnings;
    addRoute(Route::VodMenu, QStringLiteral("Menu.qml"));
    ASSERT_TRUE(host->hasRoute(Route::VodMenu));
    const QPoint pointer(700, 400);
    QTest::mouseMove(window.get(), pointer);
    QQuickItem* layer = findItem(window.get(), QStringLiteral("contextMenu"));
    ASSERT_TRUE(waitUntil([&] { return layer->property("pointer").toPointF() == QPointF(pointer); }));

    QPointer<QQuickItem> content = open(QStringLiteral("Later"), asker);
    ASSERT_TRUE(content);
    ASSERT_TRUE(made);
    EXPECT_EQ(content->property("viewModel").value<QObject*>(), made.data());
    EXPECT_EQ(made->parent(), content.data()) << "the menu's content owns its view model";
    QCoreApplication::processEvents();
    EXPECT_FALSE(content->isVisible()) << "shown before it was ready";

    content->setProperty("ready", true);
    ASSERT_TRUE(waitUntil([&] { return shows(content); }));
    // In the lower right quarter: the menu opens above and to the left of the pointer.
    QQuickItem* popup = content->parentItem()->parentItem();
    ASSERT_TRUE(waitUntil([&] {
        const QRectF r = popup->mapRectToScene(QRectF(0, 0, popup->width(), popup->height()));
        return qAbs(r.right() - pointer.x()) <= 8 && qAbs(r.bottom() - pointer.y()) <= 8;
    }));
    EXPECT_GT(content->width(), 100) << "the content takes the menu's width";
    ASSERT_TRUE(waitUntilSettled(window.get()));
    EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots/contextmenuroute-menu.png")));

    QMetaObject::invokeMethod(content, "done");
    EXPECT_TRUE(waitUntil([&] { return made.isNull() && content.isNull(); })) << "closing the menu frees its content and view model";

    // A menu ready at once shows at once, and the next one takes its place; a press beside the
    // open one closes it.
    QPointer<QQuickItem> first = open(QStringLiteral("ready"), asker);
    ASSERT_TRUE(waitUntil([&] { return shows(first); }));
    QPointer<QObject> firstModel = made;
    QPointer<QQuickItem> second = open(QStringLiteral("ready"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return shows(second); })) << "a menu asked for by no item shows too";
    EXPECT_TRUE(waitUntil([&] { return first.isNull() && firstModel.isNull(); }));
    ASSERT_TRUE(waitUntilSettled(window.get()));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(20, 500));
    EXPECT_TRUE(waitUntil([&] { return made.isNull() && second.isNull(); }));
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ContextMenuRoute, AMenuWhoseAskerIsGoneOrThatClosesFirstNeverShows) {
    addRoute(Route::VodMenu, QStringLiteral("Menu.qml"));
    const struct {
        const char* what;
        std::function<void(QQuickItem* content, QPointer<QQuickItem>& context)> meanwhile;
    } cases[] = {
        {"the asker hidden", [](QQuickItem* content, QPointer<QQuickItem>& context) {
             context->setVisible(false);
             content->setProperty("ready", true);
         }},
        {"the asker deleted", [](QQuickItem* content, QPointer<QQuickItem>& context) {
             delete context.data();
             content->setProperty("ready", true);
         }},
        {"done before it was ready", [](QQuickItem* content, QPointer<QQuickItem>&) { QMetaObject::invokeMethod(content, "done"); }},
    };
    for (const auto& c : cases) {
        QPointer<QQuickItem> context = new QQuickItem(window->contentItem());
        QPointer<QQuickItem> content = open(QStringLiteral("Later"), context);
        ASSERT_TRUE(content) << c.what;
        c.meanwhile(content, context);
        EXPECT_TRUE(waitUntil([&] { return made.isNull() && content.isNull(); })) << c.what << ": left behind";
        EXPECT_FALSE(card()) << c.what << ": shown";
        delete context.data();
    }
}

TEST_F(ContextMenuRoute, NothingStaysBehindARouteThatDoesNotOpen) {
    const struct {
        const char* what;
        std::function<void()> setUp;
        const char* logged;
    } cases[] = {
        // A factory's failures are the route table's, alike on every opener (the real factory's:
        // the item menus' test); the content's are the host's own.
        {"no route", [] {}, "No route VodMenu on the context menu host"},
        {"a page with an error", [&] { addRoute(Route::VodMenu, QStringLiteral("Broken.qml")); },
         "did not load on the context menu host"},
        {"a page that does not exist", [&] { addRoute(Route::VodMenu, QStringLiteral("Missing.qml")); },
         "did not load on the context menu host"},
        {"a page that does not take the view model", [&] { addRoute(Route::VodMenu, QStringLiteral("Mistyped.qml")); },
         "did not load on the context menu host"},
        {"a page that can neither show nor close", [&] { addRoute(Route::VodMenu, QStringLiteral("Mute.qml")); },
         "did not load on the context menu host: it has no \"ready\" or no \"done()\""},
    };
    for (const auto& c : cases) {
        made.clear();
        c.setUp();
        LogCapture log;
        EXPECT_FALSE(open(QStringLiteral("ready"), asker)) << c.what;
        EXPECT_TRUE(made.isNull()) << c.what << ": the view model of a menu that did not load is freed";
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.what;
        QCoreApplication::processEvents();
        EXPECT_FALSE(card()) << c.what;
    }

    // Without a layer nothing can be made.
    ContextMenuHost alone(nullptr);
    alone.addRoute(Route::VodMenu, pages.watched(QStringLiteral("Menu.qml")));
    LogCapture log;
    EXPECT_FALSE(alone.open(Route::VodMenu));
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("did not load on the context menu host: no layer is attached")));
}
