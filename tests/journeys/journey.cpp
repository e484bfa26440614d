/*
 * Walks the started application along the steps that several journeys share, finding items by name
 * and waiting until they show. A fatal assertion only leaves the function it stands in, so calls
 * of void helpers are wrapped in ASSERT_NO_FATAL_FAILURE to stop the caller too. The helpers that
 * return a value cannot assert that way; they answer null or false, and the caller has to check.
 */
#include "tests/journeys/journey.h"

#include "app/root/appproviders.h"
#include "core/registry/servicelocator.h"
#include "player/controller/playercontroller.h"

#include <QRegularExpression>

namespace vireo::test {

using namespace std::chrono_literals;

void Journey::addXtreamPlaylist(bool shots) {
    ASSERT_TRUE(waitFor("welcomeBlock")) << "a first start shows no welcome block";
    if (shots) ASSERT_NO_FATAL_FAILURE(shoot("welcome"));
    ASSERT_NO_FATAL_FAILURE(click("welcomeAddPlaylist"));
    ASSERT_TRUE(waitFor("playlistSourceChooser")) << "the welcome button opened no wizard";
    ASSERT_NO_FATAL_FAILURE(click("chooseXtream"));
    ASSERT_TRUE(waitFor("providerCredentialsForm"));
    ASSERT_NO_FATAL_FAILURE(fillAccountForm("Fake TV", fakes->xtream.port(), fakes->xtream.user(), fakes->xtream.password()));
    if (shots) ASSERT_NO_FATAL_FAILURE(shoot("wizard-xtream-form"));
    ASSERT_NO_FATAL_FAILURE(click("wizardAction"));
    ASSERT_TRUE(waitFor("playlistLoadPage")) << "the account check did not pass";
    if (shots) ASSERT_NO_FATAL_FAILURE(shoot("wizard-load-page"));
    // Both wizard pages name their button alike; the wait for the load page keeps this press off
    // the account form.
    ASSERT_NO_FATAL_FAILURE(click("wizardAction"));
    ASSERT_TRUE(waitGone("addPlaylistWizard")) << "the wizard did not close";
    // The banner has to be seen first: waiting only for it to be gone could succeed before the
    // import has begun.
    ASSERT_TRUE(waitFor("refreshBanner", 10s)) << "no refresh banner during the import";
    if (shots) ASSERT_NO_FATAL_FAILURE(shoot("importing"));
    ASSERT_TRUE(waitGone("refreshBanner", 90s)) << "the import does not end";
    // The channel rows come last: on a long home they lie further down, where the rows are
    // scrolled to, a window at a time.
    QQuickItem* rows = waitFor("homeRows", 30s);
    ASSERT_TRUE(rows) << "the home shows no rows";
    ASSERT_TRUE(waitUntil([&] {
        if (find("channelCard")) return true;
        // Each poll moves half a view, so consecutive windows overlap: at a height of 800,
        // contentY goes 0, 400, 800. At the end the list stays put and polling goes on until a
        // card shows or the 30 seconds are over.
        if (!rows->property("atYEnd").toBool())
            rows->setProperty("contentY", rows->property("contentY").toReal() + rows->height() / 2);
        return false;
    }, 30s)) << "the home shows no channel row";
}

void Journey::fillAccountForm(const QString& name, quint16 port, const QString& user, const QString& password) {
    ASSERT_TRUE(waitFor("providerCredentialsForm")) << "no account form shows";
    ASSERT_NO_FATAL_FAILURE(fill("playlistNameInput", name));
    ASSERT_NO_FATAL_FAILURE(fill("hostInput", "127.0.0.1"));
    ASSERT_NO_FATAL_FAILURE(fill("portInput", QString::number(port)));
    ASSERT_NO_FATAL_FAILURE(fill("usernameInput", user));
    ASSERT_NO_FATAL_FAILURE(fill("passwordInput", password));
}

void Journey::expectLoadSwitchesOn() {
    ASSERT_NO_FATAL_FAILURE(settle());
    for (const char* name : {"loadLive", "loadMovies", "loadSeries"}) {
        QQuickItem* toggle = find(QString::fromLatin1(name));
        ASSERT_TRUE(toggle) << "the load page shows no " << name;
        EXPECT_TRUE(toggle->property("checked").toBool()) << name << " starts off";
        // The knob is sampled half the indicator's height in from its right edge: at 40 by 20,
        // that is the point (30, 10).
        auto* indicator = toggle->property("indicator").value<QQuickItem*>();
        ASSERT_TRUE(indicator);
        // An "on" knob sits at the indicator's right end.
        const QColor knob = shownColour(window, indicator, {indicator->width() - indicator->height() / 2, indicator->height() / 2});
        // Saturation runs from 0 to 255 and is 0 for any grey, so a grey knob fails here.
        EXPECT_GT(knob.hsvSaturation(), 100) << name << "'s knob is drawn in " << knob.name().toStdString();
    }
}

void Journey::openLiveTv() {
    ASSERT_NO_FATAL_FAILURE(openSection("liveTv"));
    ASSERT_TRUE(waitFor("liveTvSection"));
    ASSERT_TRUE(channelTile(0)) << "the live-TV list shows no channel";
}

void Journey::pickFilter(const QString& name, bool shots) {
    ASSERT_NO_FATAL_FAILURE(click("liveTvMenu"));
    ASSERT_TRUE(waitFor("liveTvFilters")) << "the menu button opened no drawer";
    ASSERT_NO_FATAL_FAILURE(settle());
    if (shots) ASSERT_NO_FATAL_FAILURE(shoot("filter-drawer"));
    QQuickItem* entry = nullptr;
    // Entries are numbered from 0, and the first number not found ends the search. Of two entries
    // with the same name, the first is taken.
    for (int i = 0; !entry && find(QStringLiteral("liveTvFilter%1").arg(i)); ++i)
        if (QQuickItem* e = find(QStringLiteral("liveTvFilter%1").arg(i)); e->property("text").toString() == name) entry = e;
    ASSERT_TRUE(entry) << "the drawer lists no " << name.toStdString();
    ASSERT_NO_FATAL_FAILURE(click(entry));
    ASSERT_TRUE(waitGone("liveTvFilters")) << "the drawer stays open";
    // A closed drawer does not yet prove that the list has switched, so its title is awaited too.
    ASSERT_TRUE(waitUntil([&] { return find("liveTvTitle") && find("liveTvTitle")->property("text").toString() == name; }))
        << "the list's title is not " << name.toStdString();
}

// Null when no list shows or no visible card is running before the wait ends.
QQuickItem* Journey::airingProgramme() {
    QQuickItem* list = waitFor("programmeList");
    if (!list) return nullptr;
    auto* content = list->property("contentItem").value<QQuickItem*>();
    QQuickItem* airing = nullptr;
    waitUntil([&] {
        // Children without a "running" property read as false and are passed over.
        for (QQuickItem* card : content->childItems())
            if (card->property("running").toBool() && isShown(card)) return (airing = card) != nullptr;
        return false;
    });
    return airing;
}

PlayerController* Journey::player() { return serviceLocator().get<AppProviders>()->playerController(); }

bool Journey::plays(const QString& channelName) {
    int index = -1;
    // An unknown name leaves index at -1 and fails at once, without the 30-second wait.
    for (int i = 0; i < fakes->xtream.catalogue().size().channels && index < 0; ++i)
        if (FakeXtreamCatalogue::channelName(i) == channelName) index = i;
    if (index < 0) return false;
    // The escaped dot closes the id: for id 7, /live/u/p/7.ts matches and /live/u/p/70.ts does
    // not.
    const QRegularExpression stream(QStringLiteral("^/live/[^/]+/[^/]+/%1\\.\\w+$").arg(FakeXtreamCatalogue::channelId(index)));
    return waitUntil([&] {
        // Only the latest live request counts, so one made before a switch to another channel does
        // not pass.
        QString last;
        for (const RecordedRequest& r : fakes->xtream.requests())
            if (r.path.startsWith(QLatin1String("/live/"))) last = r.path;
        return stream.match(last).hasMatch() && player()->state().isPlaying && player()->state().position.count() > 0;
    }, 30s);
}

} // namespace vireo::test
