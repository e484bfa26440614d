// A guide that cannot be read and a channel whose stream address cannot be made: each shows the
// application's error dialog ("Error", "Message: " and the message, "Ok"), and "Ok" closes it;
// after the guide's error its card closes too.
#include "core/registry/servicelocator.h"
#include "core/store/storefiles.h"
#include "player/controller/playercontroller.h"
#include "tests/journeys/journey.h"
#include "ui/dialogs/dialoghost.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class Failures : public Journey {
protected:
    int openDialogs() { return serviceLocator().get<DialogHost>()->openCount(); }
    // The error dialog once it shows, with its texts and its one button checked; "Ok" closes it.
    void expectErrorDialog(const QString& message, const QString& step) {
        QQuickItem* ok = waitFor("alertAction");
        ASSERT_TRUE(ok) << "no error dialog shows";
        ASSERT_NO_FATAL_FAILURE(settle());
        QObject* dialog = nullptr;
        for (QObject* o : findAll(window, QStringLiteral("alertDialog")))
            if (o->property("visible").toBool()) dialog = o;
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->property("title").toString(), "Error");
        const QString text = find("alertText")->property("text").toString();
        EXPECT_TRUE(text.startsWith(QLatin1String("Message: "))) << text.toStdString();
        if (!message.isEmpty()) EXPECT_EQ(text, "Message: " + message);
        EXPECT_GT(text.size(), QStringLiteral("Message: ").size()) << "the dialog names no cause";
        int buttons = 0;
        for (QObject* o : findAll(window, QStringLiteral("alertAction")))
            buttons += isShown(qobject_cast<QQuickItem*>(o));
        EXPECT_EQ(buttons, 1);
        EXPECT_EQ(ok->property("text").toString(), "Ok");
        ASSERT_NO_FATAL_FAILURE(shoot(step));
        ASSERT_NO_FATAL_FAILURE(click(ok));
        ASSERT_TRUE(waitGone("alertAction")) << "Ok did not close the dialog";
    }
};

TEST_F(Failures, AGuideAndAStreamThatFailShowTheErrorDialog) {
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());
    ASSERT_NO_FATAL_FAILURE(openLiveTv());
    ASSERT_NO_FATAL_FAILURE(pickFilter("News"));
    QQuickItem* tile = channelTile(0);
    ASSERT_TRUE(tile);
    ASSERT_NO_FATAL_FAILURE(click(tile));
    ASSERT_TRUE(plays(tile->property("name").toString()));

    // The guide store loses its programmes' table (as a damaged file would): the guide's card
    // shows the error, then closes with it.
    {
        SQLite::Database guide(epgStoreConfig().path.toStdString(), SQLite::OPEN_READWRITE);
        guide.setBusyTimeout(20000);
        guide.exec("DROP TABLE RealmEpg");
    }
    ASSERT_NO_FATAL_FAILURE(click("liveTvGuide"));
    ASSERT_NO_FATAL_FAILURE(expectErrorDialog({}, "guide-error"));
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 0; })) << "the guide's card stays open after its error";
    ASSERT_TRUE(waitGone("epgGuideView"));
    ASSERT_TRUE(waitFor("liveTvSection"));
    ASSERT_NO_FATAL_FAILURE(shoot("guide-error-closed"));

    // The stored playlist goes away behind the list's back (as a deletion elsewhere would): the
    // next tap cannot make a stream address, stops the player and says why.
    QString playlistId;
    {
        SQLite::Database data(dataStoreConfig().path.toStdString(), SQLite::OPEN_READWRITE);
        data.setBusyTimeout(20000);
        SQLite::Statement id(data, "SELECT id FROM RealmPlaylist");
        ASSERT_TRUE(id.executeStep());
        playlistId = QString::fromStdString(id.getColumn(0).getString());
        ASSERT_EQ(data.exec("DELETE FROM RealmPlaylist"), 1);
    }
    QQuickItem* other = channelTile(1);
    ASSERT_TRUE(other);
    ASSERT_NO_FATAL_FAILURE(click(other));
    ASSERT_NO_FATAL_FAILURE(expectErrorDialog("Cannot find playlist with id " + playlistId, "stream-error"));
    EXPECT_FALSE(player()->state().isPlaying) << "the player plays on after the failure";
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 0; })) << "the error dialog stays open";
    ASSERT_NO_FATAL_FAILURE(shoot("stream-error-closed"));
}

} // namespace
} // namespace vireo::test
