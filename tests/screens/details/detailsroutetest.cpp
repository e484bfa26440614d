// The details route on a navigator: the page of the item it is opened with, over the registry's
// services, and no page without an item.
#include "core/registry/servicelocator.h"
#include "player/pages/openplayerpages.h"
#include "screens/details/opendetails.h"
#include "screens/details/registration.h"
#include "tests/screens/details/detailsfixture.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/l10n/apptexts.h"

namespace vireo::test {
namespace {

// Registers the details pages on a bare navigator and dialog host that have no view, then opens
// routes by their arguments and checks what comes back. A valid item gives a page address with its
// view model, whereas a missing or mistyped argument makes the navigator throw and the dialog host
// return false. The registry must hold the services before routes are made, and as it is declared
// before the navigator and the dialogs it is destroyed after them.
TEST_F(DetailsTest, TheDetailsRouteMakesThePageOfItsItemOverTheRegistrysServices) {
    AppTexts texts{QStringList{QStringLiteral("en")}};
    ServiceLocator registry;
    registry.registerInstance<MovieService>(movieService);
    registry.registerInstance<SeriesService>(seriesService);
    registry.registerInstance<CategoryService>(categoryService());
    registry.registerInstance<HomeState>(home);
    RouteNavigator navigator(QStringLiteral("test navigator"));
    DialogHost dialogs(nullptr);
    registerDetailsPages(navigator, dialogs, registry);

    const Movie stored = movie(100001, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_1"));
    // The item travels as a VodItem inside the QVariant, not as a Movie. The returned RoutePage
    // owns the view model, so the pointer taken from it below is valid only while `page` lives.
    RoutePage page = navigator.make(Route::VodDetails, {{kContentArgument, QVariant::fromValue(VodItem(stored))}});
    EXPECT_EQ(page.page, vodDetailsPageUrl());
    auto* details = qobject_cast<VodDetailsViewModel*>(page.viewModel.get());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->title(), QStringLiteral("Movie 1 (1990)"));
    EXPECT_FALSE(details->isSeries());

    try {
        // A string under the right key is refused just like a missing key: the type of the
        // argument counts too.
        navigator.make(Route::VodDetails, {{kContentArgument, QStringLiteral("not an item")}});
        ADD_FAILURE() << "a page without its item";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The route VodDetails was opened without its \"content\""));
    }
    EXPECT_FALSE(openVodDetails(navigator, stored)) << "no view is attached";

    // The cards wait for the view once their view model is made; without what they show they do
    // not open.
    Series show = series(9, QStringLiteral("Show"), 0, QStringLiteral("XC_1"));
    show.episodes = {episode(show.identifier, 91, 1, 1)};
    EXPECT_TRUE(openEpisodeDetails(dialogs, show, show.episodes[0]));
    EXPECT_TRUE(dialogs.open(Route::OtherSources, {{kSourcesArgument, QVariant::fromValue(QList<VodItem>{stored})}}));
    // Opened cards count even without a view. The count must still be 2 after the three refused
    // openings below.
    EXPECT_EQ(dialogs.openCount(), 2);
    // Capturing starts after the successful openings, so the message looked for at the end can
    // only come from a refused one.
    test::LogCapture log;
    EXPECT_FALSE(dialogs.open(Route::EpisodeDetails, {{kContentArgument, QVariant::fromValue(VodItem(stored))},
                                                      {kEpisodeArgument, QVariant::fromValue(show.episodes[0])}}))
        << "a movie has no episodes";
    EXPECT_FALSE(dialogs.open(Route::EpisodeDetails, {{kContentArgument, QVariant::fromValue(VodItem(show))}}));
    EXPECT_FALSE(dialogs.open(Route::OtherSources));
    EXPECT_EQ(dialogs.openCount(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("The route EpisodeDetails was opened without its \"episode\"")));
}

} // namespace
} // namespace vireo::test
