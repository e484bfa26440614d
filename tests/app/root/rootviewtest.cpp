/*
 * Runs the application's root, its QML window and its dialogs against a fake release server, then
 * checks what the views show. The RootView fixture installs a root, builds an engine and a 1280 by
 * 720 window over it, and keeps pointers to the navigator and the home page that the tests drive.
 * Tests act through QML functions on those items, mouse clicks or the root's own objects, and poll
 * until the view follows, since transitions and server answers arrive through the event loop. The
 * plain tests need no window and check the providers, theme, routes and wiring directly. One
 * process holds a single root at a time, so the service locator has to be reset before another is
 * installed.
 */
#include "app/qmlsetup.h"
#include "app/root/approot.h"
#include "ui/theme.h"
#include "core/buildsettings.h"
#include "core/registry/servicelocator.h"
#include "screens/home/homestateimpl.h"
#include "tests/fakes/releaseserver/fakereleaseserver.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"

#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

// Reports an installed version of 2.4.1, lower than the v2.5.0 that start() publishes, so the
// updater finds something to offer. There is no release id to compare.
struct VersionOnly : PlatformInfo {
    QString applicationVersion() const override { return QStringLiteral("2.4.1"); }
    QString platformName() const override { return QStringLiteral("Linux"); }
    std::optional<QString> releaseId() const override { return std::nullopt; }
};

using test::click;
using test::findAll;
using test::createMainAppWindow;
using test::findItem;
using test::waitUntilSettled;

class RootView : public ::testing::Test {
protected:
    // The server has to be listening before start() copies its base URL into the root's settings.
    // A fatal failure in here, start() included, makes gtest skip the test body.
    void SetUp() override {
        ASSERT_NE(server.start(), 0);
        start({QStringLiteral("en_US")});
    }

    // Builds root, engine and window in that order. It expects a listening server and no root in
    // place, so a test that calls it again must call stop() first.
    void start(const QStringList& languages) {
        // Published before the root exists, so the updater meets this release however early it
        // asks.
        server.setLatestRelease(test::FakeReleaseServer::releaseJson(QStringLiteral("v2.5.0"), QStringLiteral("Faster guide")));
        AppRoot::Deps setup;
        setup.releaseSource = {server.baseUrl(), server.baseUrl(), server.organisation()};
        setup.installerPath = dir.filePath(QStringLiteral("Update.exe"));
        setup.platform = std::make_shared<VersionOnly>();
        // The home page is a test page read from the source folder. Its testHome item has the
        // functions (openCard, pushFrom, openPlatform) and result properties that the tests use.
        setup.homePage = QUrl::fromLocalFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/TestHome.qml"));
        setup.preferredLanguages = languages;
        // The fixture keeps a plain pointer and does not own the root. The pointer is good until
        // stop() resets the service locator, and start() sets it anew.
        root = AppRoot::install(std::move(setup));

        // The engine comes after the root because the views' singletons hand out the root's
        // objects, which must exist once QML loads.
        engine = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*engine);
        QString error;
        // The size matters: the card test's expected rectangle is worked out from 1280 by 720.
        window.reset(createMainAppWindow(*engine, 1280, 720, &error));
        ASSERT_TRUE(window) << error.toStdString();
        // Clicks and grabbed images need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        navigator = findItem(window.get(), QStringLiteral("appNavigator"));
        ASSERT_TRUE(navigator);
        home = findItem(window.get(), QStringLiteral("testHome"));

        ASSERT_TRUE(home) << "the root route did not show the home page";
    }

    void TearDown() override { stop(); }

    // Takes things down in the reverse order of start(): the window's items need their engine, and
    // the views refer to objects held by the locator until they are gone. It also works after a
    // start() that failed half-way, since resetting an empty pointer does nothing.
    void stop() {
        window.reset();
        engine.reset();
        serviceLocator().reset();
    }

    // Number of pages on the application's navigator, 1 when just the root page is there. The
    // navigator must have been found by start().
    int depth() const { return navigator->property("depth").toInt(); }

    test::FakeReleaseServer server;
    // Holds the installer path, so a downloaded file would disappear with the test.
    QTemporaryDir dir;
    AppRoot* root = nullptr;
    // Declared before the window, so that even without stop() the window would be destroyed first,
    // members being destroyed in reverse order.
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    // This and home point into the window's item tree. They dangle once stop() has run, until
    // start() looks them up again.
    QQuickItem* navigator = nullptr;
    QQuickItem* home = nullptr;
};

// A player whose commands finish at once and change nothing. Its state moves only when a test
// calls report(), so a test decides exactly what listeners see.
struct FakeController : PlayerController {
    PlayerType type() const override { return PlayerType::mpv; }
    PlayerCall setMediaSource(Micros, const QUrl&) override { return playerDone(); }
    PlayerCall playOrPause() override { return playerDone(); }
    PlayerCall pause() override { return playerDone(); }
    PlayerCall stop() override { return playerDone(); }
    PlayerCall seek(Micros) override { return playerDone(); }
    PlayerCall fastForward() override { return playerDone(); }
    PlayerCall fastRewind() override { return playerDone(); }
    PlayerCall setVolume(double) override { return playerDone(); }
    PlayerCall setSubtitleTrack(const PlayerTrack&) override { return playerDone(); }
    PlayerCall setAudioTrack(const PlayerTrack&) override { return playerDone(); }
    PlayerCall setFitMode(PlayerFitMode) override { return playerDone(); }
    void report(PlayerControllerState state) { publish(std::move(state)); }
};

} // namespace

TEST(AppProvidersState, ProvidesTheControllerAndItsLatestState) {
    auto controller = std::make_shared<FakeController>();
    // Empty dependencies are enough, because the test compares just the address of this object.
    auto homeState = std::make_shared<HomeStateImpl>(HomeStateImpl::Deps{});
    AppProviders::Deps setup;
    setup.playerController = controller;
    setup.homeState = homeState;
    auto providers = std::make_unique<AppProviders>(std::move(setup));
    // Comparing addresses shows that the providers hand out the given object, not another one of
    // the same type.
    EXPECT_EQ(providers->playerController(), controller.get());
    EXPECT_EQ(providers->homeState(), homeState.get());
    // Before the player reports anything: the initial state.
    EXPECT_EQ(providers->playerState(), PlayerControllerState::initial());

    PlayerControllerState playing;
    playing.isPlaying = true;
    // Five seconds in microseconds. Together with isPlaying it makes the state differ from the
    // initial one, so a provider stuck on the old state would fail below.
    playing.position = Micros(5'000'000);
    controller->report(playing);
    // There is no wait here: the reported state must have arrived by the time report() returns.
    EXPECT_EQ(providers->playerState(), playing);
    // The same state wrapped in a QVariant, unwrapped again to show that nothing is lost on the
    // way.
    EXPECT_EQ(providers->playerStateValue().value<PlayerControllerState>(), playing);
}

TEST(AppTheme, TheFourColoursOfTheDarkTheme) {
    const AppTheme theme = buildAppTheme();
    // The values read as alpha, red, green, blue: 0xFF0E0E10 is fully opaque with red 0x0E, green
    // 0x0E and blue 0x10. Comparing rgba() therefore checks the opacity too.
    EXPECT_EQ(theme.background.rgba(), 0xFF0E0E10u);
    EXPECT_EQ(theme.surface.rgba(), 0xFF1F2125u);
    EXPECT_EQ(theme.onSurface.rgba(), 0xFFE7E9EDu);
    EXPECT_EQ(theme.outline.rgba(), 0xFF36353Au);
    EXPECT_EQ(theme.animationMs, 200);

    // The controls' style file every window reads carries the same colours.
    QSettings style(QStringLiteral(":/qtquickcontrols2.conf"), QSettings::IniFormat);
    EXPECT_EQ(style.value(QStringLiteral("Material/Theme")).toString(), QStringLiteral("Dark"));
    // The text from the file is parsed into a QColor first, so another spelling of the same
    // colour, such as lower-case hex digits, still matches.
    EXPECT_EQ(QColor(style.value(QStringLiteral("Material/Background")).toString()), theme.background);
    EXPECT_EQ(QColor(style.value(QStringLiteral("Material/Foreground")).toString()), theme.onSurface);
}

TEST(AppRoutes, OnlyTheRootNameHasARoute) {
    const QUrl home(QStringLiteral("qrc:/home.qml"));
    EXPECT_EQ(generateRootRoute(QStringLiteral("/"), home), home);
    // The match is exact: an empty name is not taken as the root, and "//" is not shortened to
    // "/".
    for (const char* name : {"", "/home", "settings", "//"})
        EXPECT_EQ(generateRootRoute(QString::fromUtf8(name), home), std::nullopt) << name;
}

TEST_F(RootView, ShowsTheHomePageInTheDarkThemeWithTheUpdateChip) {
    EXPECT_EQ(depth(), 1);
    // The release answer comes from the server after the window is up, so the status is polled
    // instead of read once.
    ASSERT_TRUE(test::waitUntil([&] { return root->updater()->status() == UpdateStatus::AvailableWithChangelog; }));
    auto* chipLabel = findItem(window.get(), QStringLiteral("updateChipLabel"));
    ASSERT_TRUE(chipLabel);
    EXPECT_EQ(chipLabel->property("text").toString(), QStringLiteral("Update available"));

    // A grab during the chip's entrance would catch it half-way.
    ASSERT_TRUE(waitUntilSettled(window.get())) << "the chip comes in";
    const QImage shot = window->grabWindow();
    // The picture is kept for a person to look at. Whether it could be saved is not checked.
    shot.save(QStringLiteral(QT_TESTCASE_BUILDDIR "/rootview.png"));
    // A corner of the page is the theme's background.
    EXPECT_EQ(QColor(shot.pixel(5, shot.height() - 5)).rgb(), QColor::fromRgba(0xFF0E0E10).rgb());
}

TEST_F(RootView, TheChipOpensTheUpdateDialogAndLaterDismissesIt) {
    ASSERT_TRUE(test::waitUntil([&] { return root->updater()->status() == UpdateStatus::AvailableWithChangelog; }));
    QQuickItem* chip = nullptr;
    // The chip can exist before it has a size or has come fully into the window. Its right edge
    // must be at or left of the window's width, 1280, before its centre can be clicked reliably.
    // The lookup is repeated on each poll because the item may not be there yet.
    ASSERT_TRUE(test::waitUntil([&] {
        chip = findItem(window.get(), QStringLiteral("updateChip"));
        return chip && chip->width() > 0 && chip->mapToScene(QPointF(chip->width(), 0)).x() <= window->width();
    }));
    click(window.get(), chip);
    QQuickItem* later = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (later = findItem(window.get(), QStringLiteral("updateLater"))) != nullptr; }));
    // The dialog itself is a QObject and not an item, hence findAll instead of findItem. value(0)
    // gives null on an empty list, which the next check catches.
    QObject* dialog = findAll(window.get(), QStringLiteral("updateDialog")).value(0);
    ASSERT_TRUE(dialog);
    // The tag v2.5.0 is shown without its leading v.
    EXPECT_EQ(findItem(window.get(), QStringLiteral("updateNewVersion"))->property("text").toString(),
              QStringLiteral("New Version: 2.5.0"));
    EXPECT_EQ(later->property("text").toString(), QStringLiteral("Later"));
    EXPECT_EQ(findItem(window.get(), QStringLiteral("updateNow"))->property("text").toString(), QStringLiteral("Update Now"));
    ASSERT_TRUE(waitUntilSettled(window.get())) << "the dialog's enter transition ends";
    window->grabWindow().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/rootview-update.png"));
    click(window.get(), later);
    // The dialog stays visible during its exit transition, so the test waits for visible to turn
    // false.
    ASSERT_TRUE(test::waitUntil([&] { return !dialog->property("visible").toBool(); }));
    EXPECT_EQ(root->updater()->status(), UpdateStatus::Dismissed);
    // The chip is hidden by the dismissal but still exists, so the pointer found earlier can be
    // asked.
    EXPECT_FALSE(chip->isVisible());
}

TEST_F(RootView, SpeaksThePreferredLanguageOrGerman) {
    struct Case {
        QStringList preferred;
        const char* language;
    } cases[] = {
        {{QStringLiteral("it_IT")}, "it"},
        {{QStringLiteral("zh_CN"), QStringLiteral("ja")}, "de"}, // none of the seven: the first supported
        {{QStringLiteral("en_US")}, "en"},
    };
    for (const auto& c : cases) {
        // The previous root has to go first, since a second install is refused while one is in
        // place. On the first pass this drops the English root made by SetUp.
        stop();
        start(c.preferred);
        auto* texts = root->localizations();
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->localeName(), QString::fromUtf8(c.language));
        auto* settings = findItem(window.get(), QStringLiteral("settingsText"));
        ASSERT_TRUE(settings);
        // Compares the text on screen with the translation in use, so it fails if the view kept
        // another language.
        EXPECT_EQ(settings->property("text").toString(), texts->settings());
    }
    // The last case was English and its window is still open. The fixed word guards against a
    // translation table that merely agrees with itself.
    auto* settings = findItem(window.get(), QStringLiteral("settingsText"));
    EXPECT_EQ(settings->property("text").toString(), QStringLiteral("Settings"));
}

TEST_F(RootView, ARouteNameOtherThanTheRootFindsNoRoute) {
    // The capture starts before the push, so that the navigator's message falls within it.
    test::LogCapture log;
    EXPECT_FALSE(root->navigator()->pushNamed(QStringLiteral("/settings")));
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("No route named \"/settings\"")));
    // The root name can be pushed on top of the root page, which gives a second home page and a
    // depth of 2.
    EXPECT_TRUE(root->navigator()->pushNamed(QStringLiteral("/")));
    EXPECT_TRUE(test::waitUntil([&] { return depth() == 2; }));
}

TEST_F(RootView, TheErrorDialogShowsTheMessageAndOkClosesOnlyIt) {
    // Returns at once with a handle that completes when the dialog has closed. It is waited on
    // after the click on Ok.
    auto closed = showFailureDialog(*root->dialogs(), AppError(QStringLiteral("x")));
    QQuickItem* ok = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (ok = findItem(window.get(), QStringLiteral("alertAction"))) != nullptr; }));
    QObject* dialog = findAll(window.get(), QStringLiteral("alertDialog")).value(0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Error"));
    EXPECT_EQ(dialog->property("text").toString(), QStringLiteral("Message: x"));
    EXPECT_EQ(dialog->property("barrierLabel").toString(), QStringLiteral("Error"));
    // Counts only the buttons that can be seen, so a hidden action in the dialog does not spoil
    // the expected single one.
    int buttons = 0;
    for (QObject* o : findAll(window.get(), QStringLiteral("alertAction")))
        if (qobject_cast<QQuickItem*>(o)->isVisible()) ++buttons;
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(ok->property("text").toString(), QStringLiteral("Ok"));

    // While the dialog fades in, its colour is mixed with the page behind it and the pixel check
    // below would fail.
    ASSERT_TRUE(waitUntilSettled(window.get())) << "the dialog's enter transition ends";
    const QImage shot = window->grabWindow();
    shot.save(QStringLiteral(QT_TESTCASE_BUILDDIR "/rootview-error.png"));
    // Its body is the theme's opaque surface: the page does not show through it.
    auto* body = dialog->property("background").value<QQuickItem*>();
    ASSERT_TRUE(body);
    // A point 12 pixels in from the body's right edge, half-way down. Scene coordinates are used
    // directly as image pixels, which holds at a device pixel ratio of 1.
    const QPoint inside = body->mapToScene(QPointF(body->width() - 12, body->height() / 2)).toPoint();
    EXPECT_EQ(QColor(shot.pixel(inside)).rgb(), buildAppTheme().surface.rgb());
    click(window.get(), ok);
    ASSERT_TRUE(test::waitFor(closed));
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(home->isVisible());
}

TEST_F(RootView, TheCardIsFourToThreeBetweenATenthOfTheHeightAtTopAndBottom) {
    // QML functions take and return QVariant, so arguments are wrapped in one. The empty variant
    // means that no properties are given.
    QMetaObject::invokeMethod(home, "openCard", Q_ARG(QVariant, QVariant()));
    QQuickItem* card = nullptr;
    // The card's content exists before it is laid out, so a width above zero is awaited as well.
    ASSERT_TRUE(test::waitUntil([&] {
        card = qobject_cast<QQuickItem*>(findAll(window.get(), QStringLiteral("cardContent")).value(0));
        return card && card->width() > 0;
    }));
    QObject* popup = findAll(window.get(), QStringLiteral("cardDialog")).value(0);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->property("barrierLabel").toString(), QStringLiteral("Vod by category"));
    // Measured after the enter transition, because mapToScene includes any movement or scale still
    // in progress.
    ASSERT_TRUE(test::waitUntil([&] { return popup->property("opacity").toDouble() == 1.0; }));
    const QRectF rect(card->mapToScene(QPointF(0, 0)), card->size());
    // A tenth of 720 is 72, left free at top and bottom, so the height is 720 - 144 = 576. Four to
    // three gives a width of 576 * 4 / 3 = 768, and centring leaves (1280 - 768) / 2 = 256 at the
    // left.
    EXPECT_DOUBLE_EQ(rect.height(), 576.0);
    EXPECT_DOUBLE_EQ(rect.width(), 768.0);
    EXPECT_DOUBLE_EQ(rect.top(), 72.0);
    EXPECT_DOUBLE_EQ(rect.left(), 256.0);
    window->grabWindow().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/rootview-card.png"));

    // The content closes the dialog with its result.
    QMetaObject::invokeMethod(card, "done", Q_ARG(QVariant, QVariant(QStringLiteral("picked"))));
    // The result reaches the home page as a property. By then the dialog host must count no open
    // dialog.
    ASSERT_TRUE(test::waitUntil([&] { return home->property("cardResult").toString() == QStringLiteral("picked"); }));
    EXPECT_EQ(root->dialogs()->openCount(), 0);
}

// A page pushed on the application's navigator over an open card lies above it: the card steps
// aside, still open with its content, and is back once the page has gone.
TEST_F(RootView, APagePushedOverACardLiesAboveItUntilItCloses) {
    QVariantMap properties{{QStringLiteral("label"), QStringLiteral("Given label")}};
    QMetaObject::invokeMethod(home, "openCard", Q_ARG(QVariant, properties));
    QObject* popup = nullptr;
    QQuickItem* label = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        popup = findAll(window.get(), QStringLiteral("cardDialog")).value(0);
        label = qobject_cast<QQuickItem*>(findAll(window.get(), QStringLiteral("cardLabel")).value(0));
        return popup && label && popup->property("opened").toBool();
    }));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Given label")); // made with the given properties

    ASSERT_TRUE(root->navigator()->pushNamed(QStringLiteral("/")));
    // Two things must have happened: the page is on the navigator and the card is out of sight.
    // Either may come first.
    ASSERT_TRUE(test::waitUntil([&] { return depth() == 2 && !popup->property("visible").toBool(); }));
    EXPECT_EQ(root->dialogs()->openCount(), 1) << "stepped aside, not closed";
    // Stepping aside must not complete the dialog, so the caller has no result yet.
    EXPECT_EQ(home->property("cardResult").toString(), QStringLiteral("none"));

    root->navigator()->pop();
    ASSERT_TRUE(test::waitUntil([&] { return depth() == 1 && popup->property("opened").toBool(); }));
    // Comparing the pointer with the one found before the push shows that the content was hidden
    // and not built again.
    EXPECT_EQ(findAll(window.get(), QStringLiteral("cardLabel")).value(0), label) << "the same content";
    QQuickItem* card = qobject_cast<QQuickItem*>(findAll(window.get(), QStringLiteral("cardContent")).value(0));
    ASSERT_TRUE(card);
    QMetaObject::invokeMethod(card, "done", Q_ARG(QVariant, QVariant(QStringLiteral("after"))));
    ASSERT_TRUE(test::waitUntil([&] { return home->property("cardResult").toString() == QStringLiteral("after"); }));
    EXPECT_EQ(root->dialogs()->openCount(), 0);
}

// Pushes through the home page's pushFrom instead of the navigator, then goes through three cases
// with the card: it comes back, it is closed while covered, and it is covered while closing.
TEST_F(RootView, APagePushedOverACardLiesOverItUntilItGoes) {
    QMetaObject::invokeMethod(home, "openCard", Q_ARG(QVariant, QVariant()));
    // A QPointer turns null when its object is destroyed, which lets the test tell a kept card
    // from a rebuilt one.
    QPointer<QQuickItem> card;
    ASSERT_TRUE(test::waitUntil([&] { return (card = findItem(window.get(), QStringLiteral("cardContent"))) != nullptr; }));
    QObject* popup = findAll(window.get(), QStringLiteral("cardDialog")).value(0);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(test::waitUntil([&] { return popup->property("opacity").toDouble() == 1.0; }));

    // A page pushed from under the card: the card steps aside, still open, its content kept.
    QVariant pushed;
    QMetaObject::invokeMethod(home, "pushFrom", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, QVariant::fromValue<QObject*>(home)));
    // The depth is read without waiting, so the push has to count at once. Only the card's fading
    // needs time.
    ASSERT_EQ(depth(), 2);
    ASSERT_TRUE(test::waitUntil([&] { return !popup->property("visible").toBool(); })) << "the card stays over the page";
    EXPECT_EQ(root->dialogs()->openCount(), 1);
    EXPECT_EQ(home->property("cardResult").toString(), QStringLiteral("none"));
    // Escape is the page's, not the card's: the card comes back below.
    QTest::keyClick(window.get(), Qt::Key_Escape);

    // The page gone, the same card is back.
    root->navigator()->pop();
    ASSERT_TRUE(test::waitUntil([&] { return depth() == 1 && popup->property("opened").toBool(); })) << "the card did not come back";
    EXPECT_TRUE(card) << "the card's content was built again";
    EXPECT_EQ(findItem(window.get(), QStringLiteral("cardContent")), card.data());

    // Closed by its content while a page lies over it: its result is given, and it does not
    // come back when the page goes.
    QMetaObject::invokeMethod(home, "pushFrom", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, QVariant::fromValue<QObject*>(home)));
    // The card must be out of sight before it is closed, so that the close really happens under
    // the page.
    ASSERT_TRUE(test::waitUntil([&] { return !popup->property("visible").toBool(); }));
    QMetaObject::invokeMethod(card, "done", Q_ARG(QVariant, QVariant(QStringLiteral("picked"))));
    ASSERT_TRUE(test::waitUntil([&] { return home->property("cardResult").toString() == QStringLiteral("picked"); }));
    EXPECT_EQ(root->dialogs()->openCount(), 0);
    root->navigator()->pop();
    ASSERT_TRUE(test::waitUntil([&] { return depth() == 1; }));
    // Hidden is not enough here: the closed dialog must be gone from the window, and the next
    // lookup by name must not find it.
    EXPECT_TRUE(test::waitUntil([&] { return findAll(window.get(), QStringLiteral("cardDialog")).isEmpty(); }));

    // A page pushed while a card fades out after its close: the card still closes for good.
    QMetaObject::invokeMethod(home, "openCard", Q_ARG(QVariant, QVariant()));
    ASSERT_TRUE(test::waitUntil([&] { return (card = findItem(window.get(), QStringLiteral("cardContent"))) != nullptr; }));
    popup = findAll(window.get(), QStringLiteral("cardDialog")).value(0);
    // The close has to start from a fully open card, otherwise the next two calls would interrupt
    // its entrance instead.
    ASSERT_TRUE(test::waitUntil([&] { return popup->property("opened").toBool(); }));
    // No events run between this call and the push after it, so the page arrives while the card's
    // exit has barely begun.
    QMetaObject::invokeMethod(card, "done", Q_ARG(QVariant, QVariant(QStringLiteral("again"))));
    QMetaObject::invokeMethod(home, "pushFrom", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, QVariant::fromValue<QObject*>(home)));
    ASSERT_TRUE(test::waitUntil([&] { return home->property("cardResult").toString() == QStringLiteral("again"); }))
        << "the card closed under the page gave no result";
    root->navigator()->pop();
    ASSERT_TRUE(test::waitUntil([&] { return depth() == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return findAll(window.get(), QStringLiteral("cardDialog")).isEmpty(); }));
    EXPECT_EQ(root->dialogs()->openCount(), 0);
}

// The content ends the dialog by calling done with a value, as a card's content does. The dialog
// is no page, so the navigator's depth stays at 1 throughout.
TEST_F(RootView, APlatformDialogShowsTheViewsContentAndReturnsItsResult) {
    QMetaObject::invokeMethod(home, "openPlatform");
    QQuickItem* content = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (content = findItem(window.get(), QStringLiteral("platformContent"))) != nullptr; }));
    QObject* dialog = findAll(window.get(), QStringLiteral("contentDialog")).value(0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->property("barrierLabel").toString(), QStringLiteral("Pick"));
    QMetaObject::invokeMethod(content, "done", Q_ARG(QVariant, QVariant(QStringLiteral("ok"))));
    ASSERT_TRUE(test::waitUntil([&] { return home->property("platformResult").toString() == QStringLiteral("ok"); }));
    EXPECT_EQ(root->dialogs()->openCount(), 0);
    EXPECT_EQ(depth(), 1);
}

TEST_F(RootView, PushPageUsesTheNearestNavigator) {
    QQuickItem* deep = findItem(window.get(), QStringLiteral("deepContext"));
    ASSERT_TRUE(deep);
    QVariant pushed;
    // The context item lies inside innerNavigator, so the page has to land there and raise that
    // depth from 1 to 2.
    QMetaObject::invokeMethod(home, "pushFrom", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, QVariant::fromValue(deep)));
    auto* inner = findItem(window.get(), QStringLiteral("innerNavigator"));
    ASSERT_TRUE(inner);
    EXPECT_TRUE(test::waitUntil([&] { return inner->property("depth").toInt() == 2; }));
    EXPECT_EQ(depth(), 1); // not the application's navigator
}

TEST(AppRootWiring, TheViewsGetTheRegistrysHomeStateAndTheStartsPlayer) {
    // The test builds its own root without the fixture, so the locator is emptied first in case
    // something is still registered.
    serviceLocator().reset();
    auto home = std::make_shared<HomeStateImpl>(HomeStateImpl::Deps{});
    // Registered before the root is made, because the root is expected to take its home state from
    // the registry.
    serviceLocator().registerInstance<HomeState>(home);
    auto controller = std::make_shared<FakeController>();
    AppRoot* root = AppRoot::install(AppRoot::forApp(controller));
    EXPECT_EQ(AppRoot::appInstance(), root);
    EXPECT_EQ(root->providers()->homeState(), home.get());
    EXPECT_EQ(root->providers()->playerController(), controller.get());
    // The objects that the views' singletons hand out are the root's.
    EXPECT_EQ(serviceLocator().get<AppProviders>().get(), root->providers());
    EXPECT_EQ(serviceLocator().get<DialogHost>().get(), root->dialogs());
    EXPECT_EQ(serviceLocator().get<AppNavigator>().get(), root->navigator());
    EXPECT_EQ(serviceLocator().get<Updater>().get(), root->updater());
    // Remembered before the refused install, to compare with what is current afterwards.
    AppTexts* texts = root->localizations();
    // A second root throws and must leave the first one as it was, which the next check shows for
    // the texts.
    EXPECT_THROW(AppRoot::install(AppRoot::forApp(controller)), AppError);
    EXPECT_EQ(AppTexts::current(), texts) << "a refused second root leaves the views' texts alone";

    // A build that names no release source: the updater says so and asks nobody.
    if (!releaseSourceFromBuild(BuildSettings::fromBuild()).isConfigured()) {
        ASSERT_TRUE(test::waitUntil([&] { return root->updater()->status() != UpdateStatus::Idle; }));
        EXPECT_EQ(root->updater()->status(), UpdateStatus::NotConfigured);
    }
    // Leaves an empty locator, so that a later test in this process can install its own root.
    serviceLocator().reset();
}
