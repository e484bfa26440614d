// Search: the search button opens the section with its field ready for typing; a Turkish and a
// German title of the provider are found in any letter case; a found series opens its details,
// and back there the query and its rows are as they were. In German and in Turkish.
#include "tests/journeys/journey.h"
#include "ui/l10n/applocalizations.h"

#include <QMap>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class Search : public Journey {
protected:
    // The titles of the result rows, each with the titles of its tiles: "Filme: A, B".
    QStringList rows() {
        QStringList out;
        for (int i = 0; QQuickItem* row = find(QStringLiteral("searchRow%1").arg(i)); ++i) {
            QMap<int, QString> titles; // by the tile's place in its row
            for (QObject* o : findAll(window, QStringLiteral("vodTile")))
                if (auto* item = qobject_cast<QQuickItem*>(o); item && row->isAncestorOf(item) && isShown(item))
                    titles.insert(item->property("index").toInt(), item->property("title").toString());
            out.append(row->property("title").toString() + QStringLiteral(": ") + titles.values().join(QStringLiteral(", ")));
        }
        return out;
    }
    bool rowsAre(const QStringList& expected) { return waitUntil([&] { return rows() == expected; }, 20s); }
    // The shown tile of that title.
    QQuickItem* tile(const QString& title) {
        for (QObject* o : findAll(window, QStringLiteral("vodTile")))
            if (auto* item = qobject_cast<QQuickItem*>(o); item && isShown(item) && item->property("title").toString() == title)
                return item;
        return nullptr;
    }

    void walk(const QString& language) {
        speak(language);
        ASSERT_TRUE(open());
        ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());
        const AppLocalizations& texts = AppLocalizations::of();

        // The section opens with its field focused: typing goes straight into it.
        ASSERT_NO_FATAL_FAILURE(click("searchButton"));
        QQuickItem* field = waitFor("searchField");
        ASSERT_TRUE(field);
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); })) << "the search field is not focused";
        ASSERT_NO_FATAL_FAILURE(shoot("search-opened"));

        // Small letters find the capital dotted İ of a Turkish title.
        ASSERT_NO_FATAL_FAILURE(typeText(QStringLiteral("istanbul")));
        ASSERT_TRUE(rowsAre({texts.movies() + QStringLiteral(": İstanbul Hatırası 4, İstanbul Hatırası 9")}))
            << rows().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(shoot("turkish-title"));

        // Capitals find a German title's "ß" as "SS".
        ASSERT_NO_FATAL_FAILURE(fill("searchField", QStringLiteral("STRASSE")));
        ASSERT_TRUE(rowsAre({texts.tvShows() + QStringLiteral(": Die Straße der Träume 5")})) << rows().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(shoot("german-title"));

        // A result opens its details over the frame; back, the query and its rows are kept.
        QQuickItem* found = tile(QStringLiteral("Die Straße der Träume 5"));
        ASSERT_TRUE(found);
        ASSERT_NO_FATAL_FAILURE(click(found));
        QQuickItem* title = waitFor("detailsTitle");
        ASSERT_TRUE(title) << "the result opened no details";
        EXPECT_TRUE(waitUntil([&] { return title->property("text").toString() == QStringLiteral("Die Straße der Träume 5"); }))
            << title->property("text").toString().toStdString();
        ASSERT_NO_FATAL_FAILURE(shoot("details"));
        ASSERT_NO_FATAL_FAILURE(click("detailsBack"));
        ASSERT_TRUE(waitGone("vodDetailsPage"));
        field = waitFor("searchField");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("STRASSE"));
        EXPECT_TRUE(rowsAre({texts.tvShows() + QStringLiteral(": Die Straße der Träume 5")})) << rows().join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(shoot("back-to-results"));

        // Opened again from another section, the field is ready for typing once more.
        ASSERT_NO_FATAL_FAILURE(openSection("home"));
        ASSERT_NO_FATAL_FAILURE(click("searchButton"));
        field = waitFor("searchField");
        ASSERT_TRUE(field);
        EXPECT_TRUE(waitUntil([&] { return field->hasActiveFocus(); })) << "opened again, the search field is not focused";
        EXPECT_EQ(field->property("text").toString(), QStringLiteral("STRASSE"));
        EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
    }
};

TEST_F(Search, FindsTurkishAndGermanTitlesInAnyCaseAndOpensOneInGerman) { walk(QStringLiteral("de")); }

TEST_F(Search, FindsTurkishAndGermanTitlesInAnyCaseAndOpensOneInTurkish) { walk(QStringLiteral("tr")); }

} // namespace
} // namespace vireo::test
