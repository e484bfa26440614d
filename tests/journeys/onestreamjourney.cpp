// A 1-Stream account through the wizard's 1-Stream form: the check, the load page, the import
// under the refresh banner, the home rows, a channel that plays and a movie that opens its details.
#include "player/controller/playercontroller.h"
#include "tests/journeys/journey.h"

#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

using OneStream = Journey;

TEST_F(OneStream, AccountThroughTheWizardImportsPlaysAChannelAndOpensAMovie) {
    FakeOneStreamServer& server = fakes->oneStream;
    ASSERT_TRUE(open());
    ASSERT_TRUE(waitFor("welcomeBlock"));
    ASSERT_NO_FATAL_FAILURE(click("welcomeAddPlaylist"));
    ASSERT_NO_FATAL_FAILURE(click("chooseOneStream"));
    ASSERT_NO_FATAL_FAILURE(fillAccountForm("Eins", quint16(server.baseUrl().port()), server.user(), server.password()));
    ASSERT_NO_FATAL_FAILURE(shoot("form"));

    // The check logs in and reads the account; the load page follows.
    ASSERT_NO_FATAL_FAILURE(click("wizardAction"));
    ASSERT_TRUE(waitFor("playlistLoadPage")) << "the account check did not pass";
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_EQ(server.requests(QStringLiteral("/play/b2c/v1/user-info")).size(), 1);
    ASSERT_NO_FATAL_FAILURE(expectLoadSwitchesOn());
    ASSERT_NO_FATAL_FAILURE(shoot("load-page"));

    // Submit asks no cloud question for a 1-Stream account and starts the import.
    ASSERT_NO_FATAL_FAILURE(click("wizardAction"));
    ASSERT_TRUE(waitGone("addPlaylistWizard")) << "the wizard did not close";
    ASSERT_TRUE(waitFor("refreshBanner", 10s)) << "no refresh banner during the import";
    ASSERT_NO_FATAL_FAILURE(shoot("importing"));
    ASSERT_TRUE(waitGone("refreshBanner", 90s)) << "the import does not end";
    for (const char* path : {"/play/b2c/v1/content/live", "/play/b2c/v1/content/vod", "/play/b2c/v1/content/series"})
        EXPECT_EQ(server.requests(QString::fromLatin1(path)).size(), 1) << path;
    QQuickItem* card = waitFor("channelCard", 30s);
    ASSERT_TRUE(card) << "the home shows no channel row";
    ASSERT_TRUE(waitFor("featuredCarousel")) << "the home shows no featured row";
    ASSERT_NO_FATAL_FAILURE(shoot("home-rows"));

    // A channel card plays its channel through the 1-Stream link with the account's token.
    const QString channel = card->property("title").toString();
    ASSERT_NO_FATAL_FAILURE(reveal(card));
    ASSERT_NO_FATAL_FAILURE(click(card));
    ASSERT_TRUE(waitFor("liveTvSection")) << "the card did not open Live TV";
    const QString token = server.issuedTokens().isEmpty() ? QString() : server.issuedTokens().last();
    const QString link = QStringLiteral("/play/link/ch%1/%2.ts").arg(channel.section(u' ', -1), token);
    EXPECT_TRUE(waitUntil([&] { return !server.requests(link).isEmpty(); }, 20s)) << "no request of " << link.toStdString();
    ASSERT_TRUE(waitUntil([&] { return player()->state().isPlaying && player()->state().position.count() > 0; }, 30s))
        << channel.toStdString() << " does not play";
    ASSERT_NO_FATAL_FAILURE(shoot("channel-playing"));

    // A movie of the movies section opens its details with the provider's own.
    ASSERT_NO_FATAL_FAILURE(openSection("movies"));
    QQuickItem* poster = waitFor("vodTile");
    ASSERT_TRUE(poster) << "the movies section shows no movie";
    ASSERT_NO_FATAL_FAILURE(reveal(poster));
    ASSERT_NO_FATAL_FAILURE(click(poster));
    QQuickItem* title = waitFor("detailsTitle");
    ASSERT_TRUE(title) << "the movie opened no details";
    ASSERT_TRUE(waitUntil([&] { return title->property("text").toString().startsWith("Movie "); }))
        << title->property("text").toString().toStdString();
    EXPECT_TRUE(waitUntil([&] {
        for (const SeenRequest& r : server.requests())
            if (r.path.startsWith(QLatin1String("/play/b2c/v1/content/vod/"))) return true;
        return false;
    })) << "the details were not asked of the provider";
    // The provider's plot, level with the play button rather than low beside the last button.
    QQuickItem* plot = waitFor("detailsDescription");
    QQuickItem* play = find("playButton");
    ASSERT_TRUE(plot && play);
    EXPECT_TRUE(waitUntil([&] { return plot->property("text").toString().startsWith("Plot of "); }))
        << plot->property("text").toString().toStdString();
    EXPECT_NEAR(plot->mapToScene(QPointF()).y(), play->mapToScene(QPointF()).y(), 1.0);
    ASSERT_NO_FATAL_FAILURE(shoot("movie-details"));
}

} // namespace
} // namespace vireo::test
