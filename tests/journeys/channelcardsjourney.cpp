// Channel cards of the home and of the search results once the live-TV section has been made:
// every tap switches to Live TV, plays that channel and marks it, time after time.
#include "tests/journeys/journey.h"
#include "ui/l10n/applocalizations.h"

#include <QAbstractItemModel>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class ChannelCards : public Journey {
protected:
    // The name of the channel the live-TV list marks as playing; empty when none is marked.
    QString markedChannel() {
        QQuickItem* list = find("liveTvChannels");
        auto* model = list ? list->property("model").value<QAbstractItemModel*>() : nullptr;
        if (!model) return {};
        const QHash<int, QByteArray> roles = model->roleNames();
        const int isCurrent = roles.key("isCurrent"), name = roles.key("name");
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(isCurrent).toBool()) return model->index(row, 0).data(name).toString();
        return {};
    }
    // The first shown card inside outer whose channel is not the one given.
    QQuickItem* cardOtherThan(const QString& playing, QQuickItem* outer = nullptr) {
        QQuickItem* found = nullptr;
        waitUntil([&] {
            for (QObject* o : findAll(window, QStringLiteral("channelCard")))
                if (auto* card = qobject_cast<QQuickItem*>(o); card && isShown(card) && (!outer || outer->isAncestorOf(card))
                                                               && card->property("title").toString() != playing)
                    return (found = card) != nullptr;
            return false;
        });
        return found;
    }
    // Taps the card; Live TV shows, plays its channel and marks it in the list.
    void tapCard(QQuickItem* card, const QString& step) {
        const QString name = card->property("title").toString();
        ASSERT_NO_FATAL_FAILURE(reveal(card));
        ASSERT_NO_FATAL_FAILURE(click(card));
        ASSERT_TRUE(waitUntil([&] {
            QQuickItem* live = find("section_liveTv");
            return live && live->opacity() == 1.0;
        })) << "the card did not switch to Live TV";
        ASSERT_TRUE(plays(name)) << step.toStdString() << ": " << name.toStdString() << " does not play";
        EXPECT_TRUE(waitUntil([&] { return markedChannel() == name; })) << step.toStdString() << ": "
                                                                         << name.toStdString() << " is not marked";
        ASSERT_TRUE(waitFor("channelProgrammesView")) << "no programme list for the played channel";
        ASSERT_NO_FATAL_FAILURE(shoot(step));
        playing = name;
    }
    void searchFor(const QString& text) {
        ASSERT_NO_FATAL_FAILURE(click("searchButton"));
        ASSERT_TRUE(waitFor("searchScreen"));
        ASSERT_NO_FATAL_FAILURE(fill("searchField", text));
    }

    QString playing;
};

TEST_F(ChannelCards, EveryTapOfAHomeOrSearchCardPlaysAndMarksItsChannel) {
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());
    // The live-TV section is made once, from its tab.
    ASSERT_NO_FATAL_FAILURE(openLiveTv());

    for (int round = 1; round <= 3; ++round) {
        ASSERT_NO_FATAL_FAILURE(openSection("home"));
        QQuickItem* card = cardOtherThan(playing);
        ASSERT_TRUE(card) << "the home shows no other channel card";
        ASSERT_NO_FATAL_FAILURE(tapCard(card, QStringLiteral("home-card-%1").arg(round)));

        ASSERT_NO_FATAL_FAILURE(searchFor(QStringLiteral("Channel")));
        QQuickItem* results = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (int i = 0; (results = find(QStringLiteral("searchRow%1").arg(i))); ++i)
                if (find("channelCard", results)) return true;
            return false;
        }, 20s)) << "the search shows no channel";
        card = cardOtherThan(playing, results);
        ASSERT_TRUE(card);
        // The search names no list of its channels: each is listed under its category.
        ASSERT_NO_FATAL_FAILURE(tapCard(card, QStringLiteral("search-card-%1").arg(round)));
    }
    // Six streams played and nothing went wrong but what the machine lacks (a sound device).
    QStringList errors = errorLines();
    errors.removeIf([](const QString& line) { return line.contains(QLatin1String("Could not open/initialize audio device")); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
} // namespace vireo::test
