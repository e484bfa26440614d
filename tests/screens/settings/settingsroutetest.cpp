// The settings routes on a navigator: each makes its page with a view model over the registry's
// services and the arguments it was opened with; a route opened without them makes nothing.
#include "core/platform/urllauncher.h"
#include "core/prefs/preferencesstore.h"
#include "player/prefs/playerpreferences.h"
#include "core/registry/servicelocator.h"
#include "screens/settings/appinfoviewmodel.h"
#include "screens/settings/epgsourceviewmodel.h"
#include "screens/settings/historyviewmodel.h"
#include "screens/settings/playersettingsviewmodel.h"
#include "screens/settings/playlisteditorviewmodel.h"
#include "screens/settings/registration.h"
#include "screens/settings/visibilityviewmodel.h"
#include "tests/screens/settings/settingsfakes.h"
#include "tests/screens/settings/settingsfixture.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/routenavigator.h"

#include <QFileInfo>

namespace vireo::test {
namespace {

// Answers that nothing was opened, so no test starts a real browser.
struct NoBrowser : UrlLauncher {
    bool openExternal(const QUrl&) override { return false; }
};

// The services come from the CatalogueFixture base, which is destroyed after the members here. Of
// these, page is declared last and so goes first, while the navigator and the registry still
// exist.
class SettingsRoutes : public ::testing::Test, public CatalogueFixture {
protected:
    void SetUp() override {
        // Start-up makes the player's preferences once for the process; so does this test.
        if (!PlayerPreferences::instance()) {
            // Static, because the preferences made here are found again by later tests in the same
            // process and need their store after this fixture is gone.
            static QTemporaryDir prefsDir;
            static PreferencesStore prefs{prefsDir.filePath(QStringLiteral("player.ini"))};
            PlayerPreferences::create(prefs);
        }
        // Each instance is registered under the interface named in the brackets, not under its own
        // class. That is how a lookup for AuthService finds the TestAuth.
        registry.registerInstance<PlaylistService>(playlists);
        registry.registerInstance<EpgService>(sources);
        registry.registerInstance<AuthService>(std::make_shared<TestAuth>());
        registry.registerInstance<UrlLauncher>(std::make_shared<NoBrowser>());
        registry.registerInstance<ChannelService>(channels);
        registry.registerInstance<MovieService>(movies);
        registry.registerInstance<SeriesService>(series);
        registry.registerInstance<CategoryService>(categories);
        registry.registerInstance<HomeState>(home);
        registry.registerInstance<TaskManager>(std::make_shared<RecordingTaskManager>());
        registry.registerInstance<DialogHost>(std::make_shared<DialogHost>(nullptr));
    }
    // Opens a route, checks the page's address and returns its view model as the expected class.
    // The cast gives null for any other class, so a plain truth check by the caller also proves
    // the type. The view model belongs to page, which the next call replaces, so a returned
    // pointer must not be used after another make.
    template <typename ViewModel>
    ViewModel* make(Route::Page route, const QVariantMap& arguments = {}) {
        page = navigator.make(route, arguments);
        EXPECT_EQ(page.page, settingsPageUrl(route)) << Route::nameOf(route).toStdString();
        return qobject_cast<ViewModel*>(page.viewModel.get());
    }

    ServiceLocator registry;
    RouteNavigator navigator{QStringLiteral("test navigator")};
    RoutePage page;
};

TEST_F(SettingsRoutes, EachRouteMakesItsPageWithTheArgumentsItWasOpenedWith) {
    int accountOpened = 0;
    // Only the first callback is given, so the menu offers the account but no way to add a
    // playlist.
    registerSettingsPages(navigator, registry, {[&] { ++accountOpened; }, {}, {}});
    auto* menu = make<SettingsViewModel>(Route::SettingsMenu);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->offersAccount());
    EXPECT_FALSE(menu->canAddPlaylist()) << "no wizard was handed in";
    menu->openAccount();
    EXPECT_EQ(accountOpened, 1);

    EXPECT_TRUE(make<AppInfoViewModel>(Route::AppInfo));
    EXPECT_TRUE(make<HistoryViewModel>(Route::History));
    EXPECT_TRUE(make<PlayerSettingsViewModel>(Route::PlayerSettings));
    EXPECT_TRUE(make<AddEpgSourceViewModel>(Route::AddEpgSource));
    // No source is stored under this id: the view model is made from the argument alone.
    EXPECT_TRUE(make<EpgSourceViewModel>(Route::EpgSource, {{QStringLiteral("sourceId"), QStringLiteral("b7c1e2d4")}}));
    auto* editor = make<PlaylistEditorViewModel>(
        Route::PlaylistEditor, {{QStringLiteral("playlistId"), QStringLiteral("XC_1")}, {QStringLiteral("playlistName"), QStringLiteral("Home")}});
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->playlistId(), QStringLiteral("XC_1"));
    EXPECT_EQ(editor->title(), QStringLiteral("Home"));
    // The kind as QML passes it: a number.
    const QVariantMap movies{{QStringLiteral("playlistId"), QStringLiteral("XC_1")}, {QStringLiteral("kind"), double(ContentKind::Movies)}};
    // Both visibility routes take the same two arguments. Reading the kind back shows that the
    // number was turned into the enum again.
    auto* categoryPage = make<CategoryVisibilityViewModel>(Route::CategoryVisibility, movies);
    ASSERT_TRUE(categoryPage);
    EXPECT_EQ(categoryPage->kind(), ContentKind::Movies);
    auto* contentPage = make<ContentVisibilityViewModel>(Route::ContentVisibility, movies);
    ASSERT_TRUE(contentPage);
    EXPECT_EQ(contentPage->kind(), ContentKind::Movies);
    // Releases the last view model while the services it uses are still alive.
    page = {};

    // Every page is a file of the module.
    for (Route::Page route : {Route::SettingsMenu, Route::AppInfo, Route::History, Route::PlayerSettings, Route::AddEpgSource,
                              Route::EpgSource, Route::PlaylistEditor, Route::CategoryVisibility, Route::ContentVisibility})
        EXPECT_TRUE(QFileInfo::exists(QLatin1Char(':') + settingsPageUrl(route).path())) << Route::nameOf(route).toStdString();
    // A route that belongs to another part of the application has no settings page, which shows as
    // an empty address.
    EXPECT_TRUE(settingsPageUrl(Route::VodDetails).isEmpty());
}

TEST_F(SettingsRoutes, ARouteOpenedWithoutItsArgumentsMakesNoPage) {
    registerSettingsPages(navigator, registry, {});
    // Without an account callback the menu is still made, but does not offer the account. Only
    // missing route arguments stop a page from being made.
    EXPECT_FALSE(make<SettingsViewModel>(Route::SettingsMenu)->offersAccount());
    // Where a route needs two arguments, the other one is supplied, so the error must name exactly
    // the one left out. The two visibility routes cover both halves: one lacks playlistId, the
    // other kind.
    const struct {
        Route::Page route;
        QVariantMap arguments;
        const char* missing;
    } cases[] = {
        {Route::EpgSource, {}, "sourceId"},
        {Route::PlaylistEditor, {{QStringLiteral("playlistId"), QStringLiteral("XC_1")}}, "playlistName"},
        {Route::CategoryVisibility, {{QStringLiteral("kind"), 1}}, "playlistId"},
        {Route::ContentVisibility, {{QStringLiteral("playlistId"), QStringLiteral("XC_1")}}, "kind"},
    };
    for (const auto& c : cases) {
        // Calls the navigator directly, because the make helper expects a page to come back.
        // Reaching ADD_FAILURE means nothing was thrown; it records the failure and lets the
        // remaining cases run. An exception of another type is not caught here and ends the test.
        try {
            navigator.make(c.route, c.arguments);
            ADD_FAILURE() << Route::nameOf(c.route).toStdString() << " opened without " << c.missing;
        } catch (const AppError& e) {
            // For the first case the message ends in: was opened without its "sourceId".
            EXPECT_EQ(e.message(), QStringLiteral("The route ") + Route::nameOf(c.route) + QStringLiteral(" was opened without its \"") +
                                       QLatin1String(c.missing) + QLatin1Char('"'));
        }
    }
}

} // namespace
} // namespace vireo::test
