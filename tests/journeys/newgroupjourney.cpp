// A new group made through the shared new-group dialog, a channel added to it from its menu and
// the group picker: the group appears in the filter drawer and lists the channel.
#include "core/registry/servicelocator.h"
#include "tests/journeys/journey.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/l10n/applocalizations.h"

#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

using NewGroup = Journey;

TEST_F(NewGroup, AChannelAddedToANewGroupIsListedUnderItInTheDrawer) {
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());
    ASSERT_NO_FATAL_FAILURE(openLiveTv());
    ASSERT_NO_FATAL_FAILURE(pickFilter("News"));
    const AppLocalizations& texts = AppLocalizations::of();

    // The header's button: the shared input dialog, titled in the interface language.
    ASSERT_NO_FATAL_FAILURE(click("liveTvNewGroup"));
    ASSERT_TRUE(waitFor("inputDialog")) << "the button opened no dialog";
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(find("inputSubmit")->property("text").toString(), texts.submit());
    EXPECT_EQ(find("inputCancel")->property("text").toString(), texts.cancel());
    ASSERT_NO_FATAL_FAILURE(fill("inputField", "Kids corner"));
    ASSERT_NO_FATAL_FAILURE(shoot("new-group-dialog"));
    ASSERT_NO_FATAL_FAILURE(click("inputSubmit"));
    ASSERT_TRUE(waitGone("inputDialog")) << "Submit left the dialog open";

    // The tile's menu: every entry whole, the menu as wide as its longest entry needs.
    QQuickItem* tile = channelTile(2);
    ASSERT_TRUE(tile);
    const QString channel = tile->property("name").toString();
    ASSERT_NO_FATAL_FAILURE(click(tile, Qt::RightButton));
    QQuickItem* addToGroup = waitFor("channelMenu_addToGroup");
    ASSERT_TRUE(addToGroup) << "the right click opened no menu";
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(addToGroup->property("text").toString(), texts.addToGroup());
    for (const char* entry : {"channelMenu_addToGroup", "channelMenu_addToMyList", "channelMenu_hide"}) {
        QQuickItem* item = find(entry);
        ASSERT_TRUE(item) << entry;
        auto* label = item->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->property("truncated").toBool()) << entry << " is cut";
    }
    ASSERT_NO_FATAL_FAILURE(shoot("channel-menu"));

    // "Add to group": the picker on a card lists the new group; picking it closes the card.
    ASSERT_NO_FATAL_FAILURE(click(addToGroup));
    ASSERT_TRUE(waitFor("filterListPage")) << "no group picker opened";
    QQuickItem* group = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; !group && find(QStringLiteral("filterEntry%1").arg(i)); ++i)
            if (QQuickItem* e = find(QStringLiteral("filterEntry%1").arg(i)); e->property("text").toString() == "Kids corner") group = e;
        return group != nullptr;
    })) << "the picker does not list the new group";
    ASSERT_NO_FATAL_FAILURE(shoot("group-picker"));
    ASSERT_NO_FATAL_FAILURE(click(group));
    ASSERT_TRUE(waitUntil([&] { return serviceLocator().get<DialogHost>()->openCount() == 0; })) << "the picker stays open";
    ASSERT_TRUE(waitGone("filterListPage"));

    // The drawer lists the group, and the group lists the channel.
    ASSERT_NO_FATAL_FAILURE(pickFilter("Kids corner", true));
    QQuickItem* first = channelTile(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitUntil([&] { return channelTile(0)->property("name").toString() == channel; })) << "the group does not list the channel";
    EXPECT_FALSE(find("channelTile1")) << "the group lists more than the channel added";
    ASSERT_NO_FATAL_FAILURE(shoot("group-lists-channel"));
}

} // namespace
} // namespace vireo::test
