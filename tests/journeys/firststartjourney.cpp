// A first start: the wizard's Xtream form, the import under the refresh banner, the filled home,
// then Live TV below the top bar, its filter drawer, a tap that plays and the programme on air in
// the rows and in the programme list.
#include "tests/journeys/journey.h"
#include "ui/l10n/applocalizations.h"

#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

using FirstStart = Journey;

TEST_F(FirstStart, WizardImportHomeThenLiveTvPlaysAChannelWithItsProgrammeOnAir) {
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist(true));
    ASSERT_NO_FATAL_FAILURE(shoot("home-rows"));

    // The section and its header lie below the frame's top bar.
    ASSERT_NO_FATAL_FAILURE(openLiveTv());
    for (const char* name : {"liveTvMenu", "liveTvTitle", "liveTvGuide", "liveTvNewGroup", "liveTvPlayerArea"}) {
        QQuickItem* item = find(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        EXPECT_FALSE(liesUnder(item, kTopBar)) << name << " lies under the top bar";
    }
    ASSERT_NO_FATAL_FAILURE(shoot("live-tv"));

    // The drawer opens below the bar too; it lists the provider's categories.
    ASSERT_NO_FATAL_FAILURE(click("liveTvMenu"));
    QQuickItem* filters = waitFor("liveTvFilters");
    ASSERT_TRUE(filters) << "the menu button opened no drawer";
    ASSERT_NO_FATAL_FAILURE(settle());
    QQuickItem* drawer = filters;
    while (drawer->parentItem() && !drawer->inherits("QQuickPopupItem")) drawer = drawer->parentItem();
    EXPECT_FALSE(liesUnder(drawer, kTopBar)) << "the drawer opens under the top bar";
    ASSERT_NO_FATAL_FAILURE(shoot("filter-drawer"));
    ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Escape));
    ASSERT_TRUE(waitGone("liveTvFilters")) << "Escape leaves the drawer open";
    ASSERT_NO_FATAL_FAILURE(pickFilter(QStringLiteral("News")));

    // Once the guide is in, every row shows its programme on air, without a reload of the list.
    QQuickItem* tile = channelTile(0);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(waitUntil([&] {
        tile = channelTile(0);
        return tile && tile->property("programmeTitle").toString() != AppLocalizations::of().noProgramFound();
    }, 60s)) << "the rows show no programme on air";
    EXPECT_NE(tile->property("startText").toString(), tile->property("endText").toString());
    ASSERT_NO_FATAL_FAILURE(shoot("rows-programme-on-air"));

    // A tap plays the channel, marks it and lists its programmes with the one on air marked.
    const QString name = tile->property("name").toString();
    const QString onAir = tile->property("programmeTitle").toString();
    ASSERT_NO_FATAL_FAILURE(click(tile));
    ASSERT_TRUE(plays(name)) << "the tap did not play " << name.toStdString();
    EXPECT_TRUE(waitUntil([&] { return channelTile(0)->property("isCurrent").toBool(); })) << "the tile is not marked";
    QQuickItem* airing = airingProgramme();
    ASSERT_TRUE(airing) << "the programme list marks no programme on air";
    EXPECT_EQ(airing->property("title").toString(), onAir);
    ASSERT_TRUE(waitUntil([&] { return litShare(find("liveTvPlayerArea")) > 0.3; }, 20s)) << "the picture stays dark";
    EXPECT_EQ(channelTile(0)->property("programmeTitle").toString(), onAir);
    ASSERT_NO_FATAL_FAILURE(shoot("playing"));

    // The home's channel cards and the search's show the programme on air too.
    auto showsProgramme = [&](QQuickItem* outer) {
        return waitUntil([&] {
            for (QObject* o : findAll(window, QStringLiteral("channelCard")))
                if (auto* card = qobject_cast<QQuickItem*>(o); card && isShown(card) && (!outer || outer->isAncestorOf(card)))
                    if (!card->property("programme").toString().isEmpty()) return true;
            return false;
        }, 20s);
    };
    ASSERT_NO_FATAL_FAILURE(openSection("home"));
    QQuickItem* card = waitFor("channelCard");
    ASSERT_TRUE(card);
    ASSERT_NO_FATAL_FAILURE(reveal(card));
    EXPECT_TRUE(showsProgramme(nullptr)) << "the home's channel cards show no programme on air";
    ASSERT_NO_FATAL_FAILURE(shoot("home-channel-cards"));
    ASSERT_NO_FATAL_FAILURE(click("searchButton"));
    ASSERT_NO_FATAL_FAILURE(fill("searchField", name));
    QQuickItem* results = waitFor("searchRows");
    ASSERT_TRUE(results);
    EXPECT_TRUE(showsProgramme(results)) << "the search's channel cards show no programme on air";
    ASSERT_NO_FATAL_FAILURE(shoot("search-channel-card"));
}

} // namespace
} // namespace vireo::test
