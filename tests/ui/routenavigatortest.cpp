// Opening a route: the factory's view model goes to its page, which owns it; a page that does not
// load, a route without a factory and a factory that fails leave nothing behind.
#include "core/apperror.h"
#include "tests/testsupport.h"
#include "tests/ui/routepages.h"
#include "ui/routenavigator.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

// Runs a navigator against a real StackView and pages read from a temporary folder. The test's
// watched pointer shows whether a view model is still alive.
class RouteNavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        pages.write("Page.qml", "import QtQuick\nItem { objectName: \"routePage\"; required property QtObject viewModel }\n");
        pages.writeBroken(QStringLiteral("Broken.qml"));
        QQmlComponent component(&engine);
        // As the application's root view does: every requested page goes on the StackView at once.
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            StackView {
                width: 200; height: 100
                initialItem: Item {}
                function pushPage(page, viewModel) { push(page, {viewModel: viewModel}, StackView.Immediate) }
                function popPage() { pop(StackView.Immediate) }
            })", QUrl(QStringLiteral("qrc:/routenavigatortest.qml")));
        stack.reset(qobject_cast<QQuickItem*>(component.create()));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use stack
        // without checking it.
        ASSERT_TRUE(stack) << component.errorString().toStdString();
        navigator.attach(stack.get());
        QObject::connect(&navigator, &RouteNavigator::pageRequested, stack.get(), [this](const QString& page, QObject* viewModel) {
            // A QML function without parameter types takes QVariants, so both arguments are
            // wrapped; with their plain types the call would find no matching function.
            QMetaObject::invokeMethod(stack.get(), "pushPage", Q_ARG(QVariant, page), Q_ARG(QVariant, QVariant::fromValue(viewModel)));
        });
    }

    // A route to the page whose view model the test keeps an eye on (made).
    void addRoute(Route::Page route, const QString& file) { navigator.addRoute(route, pages.watched(file)); }
    QQuickItem* top() const { return stack->property("currentItem").value<QQuickItem*>(); }
    // Counts the initial item too: 1 means that no page is open, 2 that one is.
    int depth() const { return stack->property("depth").toInt(); }

    RoutePages pages;
    // Refers into pages, which therefore has to be declared before it.
    QPointer<QObject>& made = pages.made;
    // Members are destroyed in reverse order: the navigator first, then the stack, then the engine
    // its items depend on. Keep the engine above the stack.
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> stack;
    RouteNavigator navigator{QStringLiteral("test navigator")};
};

} // namespace

// Follows one view model through its life: made by the factory, handed to the page as its property
// and its child, and freed along with the page.
TEST_F(RouteNavigatorTest, TheOpenedPageTakesItsViewModelAndFreesItWhenPopped) {
    addRoute(Route::LivePlayer, QStringLiteral("Page.qml"));
    ASSERT_TRUE(navigator.hasRoute(Route::LivePlayer));
    ASSERT_TRUE(navigator.open(Route::LivePlayer, {{QStringLiteral("name"), QStringLiteral("One")}}));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->objectName(), QStringLiteral("One")) << "the factory read the route's arguments";
    ASSERT_EQ(depth(), 2);
    EXPECT_EQ(top()->objectName(), QStringLiteral("routePage"));
    EXPECT_EQ(top()->property("viewModel").value<QObject*>(), made.data());
    EXPECT_EQ(made->parent(), top()) << "the page owns its view model";

    QMetaObject::invokeMethod(stack.get(), "popPage");
    EXPECT_EQ(depth(), 1);
    // The page need not be destroyed within the pop itself, so the test waits for the pointer to
    // clear.
    EXPECT_TRUE(waitUntil([&] { return made.isNull(); })) << "popping the page frees its view model";
}

// Each case sets up LivePlayer in a way that cannot open, then expects the same outcome: false, no
// living view model, a stack still at depth 1 and a log line giving the reason.
TEST_F(RouteNavigatorTest, NothingStaysBehindARouteThatDoesNotOpen) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* logged;
    };
    const Case cases[] = {
        {"a page with an error", [&] { addRoute(Route::LivePlayer, QStringLiteral("Broken.qml")); },
         "did not load on the test navigator"},
        {"a page that does not exist", [&] { addRoute(Route::LivePlayer, QStringLiteral("Missing.qml")); },
         "did not load on the test navigator"},
        {"a factory that fails",
         [&] {
             navigator.addRoute(Route::LivePlayer, [](const QVariantMap& arguments) -> RoutePage {
                 // The route is opened without arguments, so "channel" is missing. The expected
                 // log shows that this call ends the factory: had it gone on to the empty page,
                 // the message would be that of the next case.
                 routeArgument<QString>(Route::LivePlayer, arguments, QStringLiteral("channel"));
                 return {};
             });
         },
         "The route LivePlayer did not open: The route LivePlayer was opened without its \"channel\""},
        {"a factory that makes no view model",
         [&] { navigator.addRoute(Route::LivePlayer, [](const QVariantMap&) { return RoutePage{}; }); },
         "The route LivePlayer made no view model"},
    };
    // The cases share one navigator, so each setUp relies on its route taking the place of the one
    // before.
    for (const Case& c : cases) {
        made.clear();
        c.setUp();
        LogCapture log;
        EXPECT_FALSE(navigator.open(Route::LivePlayer)) << c.what;
        EXPECT_TRUE(made.isNull()) << c.what << ": the view model of a page that did not load is freed";
        EXPECT_EQ(depth(), 1) << c.what;
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.what;
    }

    LogCapture log;
    // VodPlayer is never added in this test, so the route itself is what is missing.
    EXPECT_FALSE(navigator.open(Route::VodPlayer));
    EXPECT_TRUE(log.contains(QStringLiteral("No route VodPlayer on the test navigator")));
}

// A second navigator that is never attached to a view. Its name appears in the log line, which
// tells it apart from the fixture's navigator.
TEST_F(RouteNavigatorTest, WithoutAViewThePageIsNotMadeAndItsViewModelIsFreed) {
    RouteNavigator detached(QStringLiteral("detached navigator"));
    detached.addRoute(Route::LivePlayer, pages.watched(QStringLiteral("Page.qml")));
    LogCapture log;
    EXPECT_FALSE(detached.open(Route::LivePlayer));
    EXPECT_TRUE(made.isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("did not load on the detached navigator: no view is attached")));
}
