#include "core/store/contentclasses.h"
#include "core/store/rowspool.h"

#include "tests/memorysupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using Rows = QList<RealmMovie>;
using Feed = PreparedFeed<RealmMovie, Rows>;

// Rows with every kind of value the store keeps: texts (with quotes and non-Latin letters),
// missing values, numbers, a double and sets.
Rows moviesFrom(int first, int count) {
    Rows rows;
    for (int i = first; i < first + count; ++i) {
        RealmMovie m;
        m.internal_id = QStringLiteral("xtream#%1").arg(i);
        if (i % 3) m.tmdb_id = 1000 + i;
        if (i % 4) m.name = QStringLiteral("Film \"%1\" Ü 映画").arg(i);
        for (int c = 0; c < i % 3; ++c) m.internal_categories << QStringLiteral("cat%1").arg(c);
        if (i % 2) m.container_extensions << QStringLiteral("mkv") << QStringLiteral("mp4");
        m.last_modification_date = 1700000000000LL + i;
        if (i % 5) m.rating_on_ten = i / 7.0;
        m.fts_name = QStringLiteral("film %1").arg(i);
        rows << m;
    }
    return rows;
}

QStringList spoolFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.staging-*")}, QDir::Files | QDir::Hidden);
}

int openSpools(const QString& folder) { return openUnnamedFiles(folder + QStringLiteral("/Vireo-data.realm.staging-")); }

// Batches past what the feed holds in memory wait on disk and come back whole and in their order,
// mixed with those still held; a restart or a failure drops them; the spool leaves no file.
TEST(RowSpoolTest, BatchesPastTheHeldOnesComeBackInOrder) {
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("Vireo-data.realm"));
    Feed feed([](Rows&& rows) { return std::move(rows); }, 5, std::make_unique<RowSpill<RealmMovie>>(store));
    feed.push(moviesFrom(0, 3)); // held
    feed.push(moviesFrom(3, 3)); // past the five held: set aside
    feed.push(moviesFrom(6, 1)); // set aside behind it
    EXPECT_EQ(openSpools(dir.path()), 1);
    EXPECT_EQ(spoolFiles(dir.path()), QStringList());
    feed.begin();
    EXPECT_EQ(feed.next(), moviesFrom(0, 3));
    feed.push(moviesFrom(7, 4)); // held again, behind those set aside
    feed.push(moviesFrom(11, 2));
    EXPECT_EQ(feed.next(), moviesFrom(3, 3));
    EXPECT_EQ(feed.next(), moviesFrom(6, 1));
    EXPECT_EQ(feed.next(), moviesFrom(7, 4));
    feed.push(moviesFrom(13, 1));
    EXPECT_EQ(feed.next(), moviesFrom(11, 2));
    EXPECT_EQ(feed.next(), moviesFrom(13, 1));
    EXPECT_EQ(openSpools(dir.path()), 1) << "the list goes on";

    // Made anew: nothing of the list before comes back, from memory or from disk.
    feed.push(moviesFrom(14, 4));
    feed.push(moviesFrom(18, 4));
    feed.restart();
    EXPECT_THROW(feed.next(), Feed::Restarted);
    feed.push(moviesFrom(100, 4));
    feed.push(moviesFrom(104, 4));
    feed.finish();
    feed.begin();
    EXPECT_EQ(feed.next(), moviesFrom(100, 4));
    EXPECT_EQ(feed.next(), moviesFrom(104, 4));
    EXPECT_EQ(openSpools(dir.path()), 1);
    EXPECT_EQ(feed.next(), std::nullopt);
    EXPECT_EQ(openSpools(dir.path()), 0) << "taken whole, the list lets its spool go";
    EXPECT_EQ(feed.pushed(), 8);
    EXPECT_EQ(spoolFiles(dir.path()), QStringList());

    // A failed list gives its error, not the batches set aside.
    Feed failing([](Rows&& rows) { return std::move(rows); }, 1, std::make_unique<RowSpill<RealmMovie>>(store));
    failing.push(moviesFrom(0, 2));
    failing.push(moviesFrom(2, 2));
    EXPECT_EQ(openSpools(dir.path()), 1);
    failing.fail(std::make_exception_ptr(StoreError(QStringLiteral("cut off"))));
    EXPECT_EQ(openSpools(dir.path()), 0);
    failing.begin();
    EXPECT_THROW(failing.next(), StoreError);
}

TEST(RowSpoolTest, ASpoolGoesWithItsFeed) {
    QTemporaryDir dir;
    auto feed = std::make_unique<Feed>([](Rows&& rows) { return std::move(rows); }, 1,
                                       std::make_unique<RowSpill<RealmMovie>>(dir.filePath(QStringLiteral("Vireo-data.realm"))));
    feed->push(moviesFrom(0, 2));
    EXPECT_EQ(openSpools(dir.path()), 0) << "a list held whole opens none";
    feed->push(moviesFrom(2, 2));
    EXPECT_EQ(openSpools(dir.path()), 1);
    feed.reset();
    EXPECT_EQ(openSpools(dir.path()), 0);
}

// A spool that cannot be made (its folder is gone) fails the batch that needed it with a clear
// error; the batches held stay as they were.
TEST(RowSpoolTest, ASpoolThatCannotBeOpenedFailsThePush) {
    QTemporaryDir dir;
    Feed feed([](Rows&& rows) { return std::move(rows); }, 1,
              std::make_unique<RowSpill<RealmMovie>>(dir.filePath(QStringLiteral("gone/Vireo-data.realm"))));
    feed.push(moviesFrom(0, 2));
    try {
        feed.push(moviesFrom(2, 2));
        ADD_FAILURE() << "the push succeeded";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot set the rows of a list aside"))) << e.what();
    }
    feed.finish();
    feed.begin();
    EXPECT_EQ(feed.next(), moviesFrom(0, 2));
    EXPECT_EQ(feed.next(), std::nullopt);
}

} // namespace
} // namespace vireo::test
