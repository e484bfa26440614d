// Store operations on real store files: add with update, collections, deletes, transactions,
// queries, frozen results.
#include "tests/core/store/storefixture.h"

#include "core/store/casefold.h"

#include <QThread>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>

namespace vireo::test {
namespace {

// Checks the store's operations against real files, mostly by writing rows in a transaction and
// comparing what comes back, order included. The fixture holds one store handle that the tests
// reach through realm(), and small builders supply playlists and channels with known values. Two
// helpers read the database directly, so that indexes, triggers and lookup tables are compared
// with the rows they serve. Later tests cover refused calls, query building, frozen results and
// several connections creating one file together.
class RealmTest : public StoreTest {
protected:
    Realm& realm() { return m_holder.realm(); }
    RealmHolder m_holder;
    // The holder closes before the base fixture tears down, so no handle of the test is open by
    // then.
    void TearDown() override {
        m_holder.close();
        StoreTest::TearDown();
    }
};

// The format "ts" is given twice and out of order on purpose: the field is stored as a set, so a
// read gives "m3u8", "ts". The cloud link stays unset, which lets a test show that an update
// without one removes it.
RealmPlaylist playlist(const QString& id, const QString& name) {
    RealmPlaylist p;
    p.id = id;
    p.name = name;
    p.url = QStringLiteral("http://example.test/?username=u&password=p");
    p.refresh_preferences = RealmRefreshPreferences{true, false, true, 24, 5};
    p.allowed_output_formats = {QStringLiteral("ts"), QStringLiteral("m3u8"), QStringLiteral("ts")};
    return p;
}

// The number is independent of the key, so a test can tell sorting by number from store order.
RealmChannel channel(const QString& key, const QString& name, QList<QString> categories = {}, qint64 num = 0) {
    RealmChannel c;
    c.internal_id = key;
    c.name = name;
    c.internal_categories = std::move(categories);
    c.num = num;
    return c;
}

// Keeps the order of the list, so comparing keys also checks the order of a result.
QStringList keysOf(const QList<RealmChannel>& channels) {
    QStringList out;
    for (const auto& c : channels) out << c.internal_id;
    return out;
}

TEST_F(RealmTest, addWithUpdateKeepsStoreOrderAndReplacesEmbeddedObjectsAndSets) {
    realm().write([](Realm& r) {
        RealmPlaylist linked = playlist(QStringLiteral("XC_a"), QStringLiteral("A"));
        linked.cloud_preferences = RealmCloudSyncPreferences{true, 99, QStringLiteral("user-1")};
        storeAllWithUpdate(r, QList<RealmPlaylist>{linked, playlist(QStringLiteral("XC_b"), QStringLiteral("B"))});
    });
    auto stored = realm().find<RealmPlaylist>(QStringLiteral("XC_a"));
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->cloud_preferences);
    EXPECT_EQ(stored->cloud_preferences->user_id, QStringLiteral("user-1"));
    // The three values given, "ts", "m3u8", "ts", come back as two: sorted and without the repeat.
    EXPECT_EQ(stored->allowed_output_formats, (QList<QString>{QStringLiteral("m3u8"), QStringLiteral("ts")}));

    // Replace A: new name, no cloud link, other formats; it keeps its place before B.
    realm().write([](Realm& r) {
        RealmPlaylist updated = playlist(QStringLiteral("XC_a"), QStringLiteral("A2"));
        updated.allowed_output_formats = {QStringLiteral("mp4")};
        // The builder has set the refresh preferences, so the optional holds a value here.
        updated.refresh_preferences->interval_hours = 12;
        r.add(updated);
    });
    const QList<RealmPlaylist> all = realm().all<RealmPlaylist>();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, QStringLiteral("XC_a"));
    EXPECT_EQ(all[0].name, QStringLiteral("A2"));
    // An update replaces the whole object: a value the new one leaves unset is cleared, not kept
    // from the old row.
    EXPECT_FALSE(all[0].cloud_preferences.has_value());
    EXPECT_EQ(all[0].refresh_preferences->interval_hours, 12);
    EXPECT_EQ(all[0].allowed_output_formats, QList<QString>{QStringLiteral("mp4")});
    EXPECT_EQ(all[1].id, QStringLiteral("XC_b"));

    // An empty list changes nothing.
    realm().write([](Realm& r) { storeAllWithUpdate(r, QList<RealmPlaylist>{}); });
    EXPECT_EQ(realm().all<RealmPlaylist>(), all);
}

TEST_F(RealmTest, optionalValuesAndListsOfEmbeddedObjectsRoundTrip) {
    RealmGroup group{QStringLiteral("g1"), QStringLiteral("News"), 1, 2, false, {}, {}};
    // The first and last entries differ only in their number, 3 and 5. A list must keep both and
    // their places, unlike a set, which would sort them and drop repeats.
    group.channels = {{QStringLiteral("g1#XC_a#2"), QStringLiteral("XC_a#2"), QStringLiteral("g1"), 3, false},
                      {QStringLiteral("g1#XC_a#1"), QStringLiteral("XC_a#1"), QStringLiteral("g1"), 4, true},
                      {QStringLiteral("g1#XC_a#2"), QStringLiteral("XC_a#2"), QStringLiteral("g1"), 5, false}};
    group.ordering = {{QStringLiteral("XC_a#2"), 0}, {QStringLiteral("XC_a#1"), 1}};
    RealmMovieDetails details;
    details.internal_movie_id = QStringLiteral("XC_a#7");
    details.rating = 7.5;
    details.tmdb_name = QString(); // present but empty is not none
    // The middle value is none and must stay none, while the visibility holds only false and 0 and
    // must come back as present. Storing "all zero" as absent would make the two look alike.
    RealmChannelUserData user{QStringLiteral("XC_a#2"), RealmPlayback{10, false, 0, 0}, std::nullopt,
                              RealmVisibility{false, 0}};
    realm().write([&](Realm& r) {
        r.add(group);
        r.add(details);
        r.add(user);
    });
    EXPECT_EQ(realm().find<RealmGroup>(QStringLiteral("g1")), group);  // list order and duplicates kept
    const auto storedDetails = realm().find<RealmMovieDetails>(QStringLiteral("XC_a#7"));
    ASSERT_TRUE(storedDetails);
    EXPECT_EQ(storedDetails->rating, 7.5);
    // Never assigned above, so it reads back as none, in contrast to the empty name below.
    EXPECT_FALSE(storedDetails->tmdb_id.has_value());
    ASSERT_TRUE(storedDetails->tmdb_name.has_value());
    EXPECT_TRUE(storedDetails->tmdb_name->isEmpty());
    // An embedded object whose values are all zero or false is still present.
    EXPECT_EQ(realm().find<RealmChannelUserData>(QStringLiteral("XC_a#2")), user);
    // A key that is not stored gives an empty optional, not an error.
    EXPECT_FALSE(realm().find<RealmGroup>(QStringLiteral("g2")).has_value());
}

TEST_F(RealmTest, textsOfEveryKindAndSizeRoundTrip) {
    // Texts are bound as UTF-8 from a buffer of 64 KiB blocks: one beyond a block, several that
    // together fill more than one, and texts outside Latin-1 and the basic plane.
    const QString wide = QStringLiteral("Gr\u00fc\u00dfe \u011f \u65e5\u672c \U0001F3AC");
    const QString huge = QString(100'000, QLatin1Char('x')) + wide;
    QList<RealmSeries> series;
    for (int i = 0; i < 3; ++i) {
        RealmSeries s;
        s.internal_id = QStringLiteral("XC_a#%1").arg(i);
        s.name = wide + QString::number(i);
        s.fts_name = QString(); // bound as an empty text
        s.internal_categories = {wide, QStringLiteral("XC_a#c%1").arg(i)};
        // Row 1 has a text of more than 100,000 bytes, larger than a whole block. In the others,
        // 30,000 letters of two bytes plus a digit make 60,001 bytes, which fit in a block of
        // 65,536, but not together with the 40,000 bytes of the cover.
        s.long_description = i == 1 ? huge : QString(30'000, QChar(u'\u00e9')) + QString::number(i);
        // Each row and field gets its own letter, so a text bound from the wrong part of the
        // buffer would show as a difference.
        s.cover = QString(40'000, QLatin1Char('a' + i));
        s.backdrop = QString(20'000, QLatin1Char('k' + i));
        series.append(s);
    }
    realm().write([&](Realm& r) { storeAllWithUpdate(r, series); });
    EXPECT_EQ(realm().all<RealmSeries>(), series);
}

TEST_F(RealmTest, deletingRemovesEmbeddedObjectsAndCollections) {
    RealmGroup group{QStringLiteral("g1"), QStringLiteral("News"), 1, 2, false, {}, {}};
    group.channels = {{QStringLiteral("g1#c"), QStringLiteral("c"), QStringLiteral("g1"), 3, false}};
    group.ordering = {{QStringLiteral("c"), 0}};
    realm().write([&](Realm& r) {
        r.add(group);
        r.add(playlist(QStringLiteral("XC_a"), QStringLiteral("A")));
    });
    realm().write([](Realm& r) {
        // The result tells whether a row was there. The second call gives false within the same
        // transaction, so a delete is seen by later calls before the commit.
        EXPECT_TRUE(r.remove<RealmGroup>(QStringLiteral("g1")));
        EXPECT_FALSE(r.remove<RealmGroup>(QStringLiteral("g1")));
        EXPECT_EQ(r.removeAll<RealmPlaylist>(), 1);
    });
    // Starts at a value no count can give, so the check also fails if the query delivers no row.
    qint64 leftovers = -1;
    // Counts the collection tables directly: once their owners are gone, leftover rows would not
    // appear in any object read.
    realm().forEachRow(QStringLiteral("SELECT (SELECT count(*) FROM RealmGroup_channels) + (SELECT count(*) FROM "
                                      "RealmGroup_ordering) + (SELECT count(*) FROM RealmPlaylist_allowed_output_formats)"),
                       {}, [&](sqlite3_stmt* s) { leftovers = sqlite3_column_int64(s, 0); });
    EXPECT_EQ(leftovers, 0);
}

TEST_F(RealmTest, aFailedWriteLeavesTheStoreAsItWas) {
    realm().write([](Realm& r) { r.add(playlist(QStringLiteral("XC_a"), QStringLiteral("A"))); });
    // The transaction both changes a stored row and adds a new one before it throws, so the checks
    // below cover the undoing of an update and of an insert. The error itself passes through write
    // to the caller.
    EXPECT_THROW(realm().write([](Realm& r) {
        r.add(playlist(QStringLiteral("XC_a"), QStringLiteral("changed")));
        r.add(playlist(QStringLiteral("XC_b"), QStringLiteral("B")));
        throw AppError(QStringLiteral("boom"));
    }),
                 AppError);
    const auto all = realm().all<RealmPlaylist>();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].name, QStringLiteral("A"));
    EXPECT_FALSE(realm().isInWriteTransaction());
    // The store still takes writes afterwards.
    realm().write([](Realm& r) { r.add(playlist(QStringLiteral("XC_b"), QStringLiteral("B"))); });
    EXPECT_EQ(realm().count<RealmPlaylist>(), 2);
}

// Explicit indexes and triggers of the channel tables, by name and SQL.
QStringList channelIndexes(Realm& realm) {
    // Indexes that SQLite makes for itself have no SQL text and are left out. Since the text is
    // part of each entry, an index rebuilt under the same name with another definition would also
    // count as a change.
    QStringList out;
    realm.forEachRow(QStringLiteral("SELECT name || ': ' || sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                    "AND sql IS NOT NULL AND tbl_name LIKE 'RealmChannel%' ORDER BY name"),
                     {}, [&](sqlite3_stmt* s) { out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))); });
    return out;
}

// The (owner, value) pairs of the channels' category sets that their lookup table lacks, plus
// those it holds beyond them: 0 when the table answers exactly what the rows hold.
qint64 categoryLookupMismatches(Realm& realm) {
    // json_each turns the array in each channel's column into one row per element, the same shape
    // as the lookup table.
    const QString pairs = QStringLiteral("SELECT t.rowid, j.value FROM RealmChannel t, json_each(t.internal_categories) j");
    const QString table = QStringLiteral("SELECT _owner, value FROM RealmChannel_internal_categories");
    qint64 n = -1;
    // EXCEPT is taken both ways because each direction finds one kind of error. A value in a row
    // but not in the table adds 1 to the first count; a table entry left behind by an old set adds
    // 1 to the second.
    realm.forEachRow(QStringLiteral("SELECT (SELECT count(*) FROM (%1 EXCEPT %2)) + (SELECT count(*) FROM (%2 EXCEPT %1))").arg(pairs, table),
                     {}, [&](sqlite3_stmt* s) { n = sqlite3_column_int64(s, 0); });
    return n;
}

TEST_F(RealmTest, aLargeBatchKeepsIndexesSetsAndStoreOrderAndAFailedOneChangesNothing) {
    const QString c1 = QStringLiteral("XC_a#c1"), c2 = QStringLiteral("XC_a#c2"), c3 = QStringLiteral("XC_a#c3");
    // Row 700 of the batch below is stored already; the rows before it are new.
    const qsizetype stored = 700;
    // Only this row holds c1, so a later count of 0 for c1 proves that its old set left the lookup
    // too.
    realm().write([&](Realm& r) { r.add(channel(QStringLiteral("XC_a#%1").arg(stored), QStringLiteral("first"), {c1}, 0)); });
    const QStringList indexes = channelIndexes(realm());
    ASSERT_EQ(indexes.size(), 4); // the add date; the triggers that delete and keep the category lookups

    // Large enough to build the indexes anew; the stored row is updated in place, and so is the
    // row whose key comes twice in the batch.
    const qsizetype n = 1500;
    // The last index, 1499, reuses key 4 but keeps its own name, number and set, so the 1500 rows
    // have 1499 distinct keys. Being odd, it also moves key 4 from {c2} to {c2, c3}.
    const auto row = [&](qsizetype i) {
        const qsizetype key = i == n - 1 ? 4 : i;
        return channel(QStringLiteral("XC_a#%1").arg(key), QStringLiteral("n%1").arg(i), i % 2 ? QList<QString>{c2, c3} : QList<QString>{c2}, i);
    };
    realm().write([&](Realm& r) { r.addMany<RealmChannel>(n, row); });
    EXPECT_EQ(channelIndexes(realm()), indexes);
    const auto all = realm().all<RealmChannel>();
    ASSERT_EQ(all.size(), n - 1);
    // Store order: the stored row first, then the others as added; key 4 holds its second row.
    QList<RealmChannel> expected{row(stored)};
    // Stops before index 1499, which has no key of its own and was placed at key 4.
    for (qsizetype i = 0; i < n - 1; ++i)
        if (i != stored) expected << (i == 4 ? row(n - 1) : row(i));
    for (qsizetype i = 0; i < n - 1; ++i) ASSERT_EQ(all[i], expected[i]) << i; // store order and sets
    const auto inCategory = [&](const QString& c) {
        return realm().count<RealmChannel>(Query().anyEquals(QStringLiteral("RealmChannel"), QStringLiteral("internal_categories"), c));
    };
    EXPECT_EQ(inCategory(c1), 0); // the old set of the stored row was replaced
    // Each of the 1499 remaining rows holds c2, whether its index is odd or even.
    EXPECT_EQ(inCategory(c2), n - 1);
    // The odd indexes from 1 to 1499 are 750, and 1499 counts through key 4.
    EXPECT_EQ(inCategory(c3), n / 2); // key 4 went from an even row to an odd one
    EXPECT_EQ(categoryLookupMismatches(realm()), 0);
    // Sets read for a limited, sorted result belong to the rows of that result.
    const auto last = realm().objects<RealmChannel>(Query().orderBy(QStringLiteral("\"num\" DESC")).limit(3));
    EXPECT_EQ(last, (QList<RealmChannel>{row(n - 1), row(n - 2), row(n - 3)}));

    // The batch is as large as the first one and all its keys are new. The throw comes after it
    // has been added, so the rollback has to bring back the indexes and triggers as well as remove
    // 1500 rows and their c1 entries.
    EXPECT_THROW(realm().write([&](Realm& r) {
        r.addMany<RealmChannel>(n, [&](qsizetype i) { return channel(QStringLiteral("XC_b#%1").arg(i), {}, {c1}, i); });
        throw AppError(QStringLiteral("boom"));
    }),
                 AppError);
    EXPECT_EQ(channelIndexes(realm()), indexes);
    EXPECT_EQ(realm().count<RealmChannel>(), n - 1);
    EXPECT_EQ(inCategory(c1), 0);
    EXPECT_EQ(categoryLookupMismatches(realm()), 0);
}

TEST_F(RealmTest, setsKeepAnyTextOnceInStoreOrderAndTheirLookupsFollowEveryWrite) {
    // Texts that the stored form has to escape, outside the basic plane, empty, and repeated.
    const QList<QString> odd = {QStringLiteral("b\"q\\\\z"), QStringLiteral("tab\t nl\n \x01 end"), QString(),
                                QStringLiteral("\U0001F3AC film"), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("a"),
                                QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\uffee")};
    realm().write([&](Realm& r) {
        r.add(channel(QStringLiteral("XC_1#1"), QStringLiteral("one"), odd, 1));
        r.add(channel(QStringLiteral("XC_1#2"), QStringLiteral("two"), {QStringLiteral("a")}, 2));
        // Sets of numbers follow the same rule: 9, -3, 9, 0 becomes -3, 0, 9.
        r.add(RealmCategoryUserData{QStringLiteral("XC_1#c"), std::nullopt, false, {9, -3, 9, 0}});
    });
    // UTF-8 byte order: the text outside the basic plane comes after U+FFEE.
    const QList<QString> stored = {QString(), QStringLiteral("a"), QStringLiteral("b\"q\\\\z"), QStringLiteral("tab\t nl\n \x01 end"),
                                   QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\uffee"), QStringLiteral("\U0001F3AC film")};
    EXPECT_EQ(realm().find<RealmChannel>(QStringLiteral("XC_1#1"))->internal_categories, stored);
    EXPECT_EQ(realm().find<RealmCategoryUserData>(QStringLiteral("XC_1#c"))->ordering, (QList<qint64>{-3, 0, 9}));
    // Goes through the lookup for the value, so its answers show whether the lookup followed the
    // last write.
    const auto keysIn = [&](const QString& value) {
        return keysOf(realm().objects<RealmChannel>(
            Query().anyEquals(QStringLiteral("RealmChannel"), QStringLiteral("internal_categories"), value)));
    };
    // Includes the empty text and the repeated one: each has to be found by an exact match,
    // escapes and all.
    for (const QString& value : odd) EXPECT_TRUE(keysIn(value).contains(QStringLiteral("XC_1#1"))) << value.toStdString();
    EXPECT_EQ(keysIn(QStringLiteral("a")), (QStringList{QStringLiteral("XC_1#1"), QStringLiteral("XC_1#2")}));

    // Updated in place with another set, with the same set, deleted by key and by query.
    realm().write([&](Realm& r) {
        r.add(channel(QStringLiteral("XC_1#1"), QStringLiteral("one"), {QStringLiteral("z")}, 1));
        r.add(channel(QStringLiteral("XC_1#2"), QStringLiteral("renamed"), {QStringLiteral("a")}, 2));
        r.add(channel(QStringLiteral("XC_1#3"), QStringLiteral("three"), {QStringLiteral("a"), QStringLiteral("z")}, 3));
    });
    // The first channel gave up "a" for "z", the second kept "a" through a rename, and the third
    // came in with both.
    EXPECT_EQ(keysIn(QStringLiteral("a")), (QStringList{QStringLiteral("XC_1#2"), QStringLiteral("XC_1#3")}));
    EXPECT_EQ(keysIn(QStringLiteral("z")), (QStringList{QStringLiteral("XC_1#1"), QStringLiteral("XC_1#3")}));
    EXPECT_TRUE(keysIn(odd.first()).isEmpty());
    EXPECT_EQ(categoryLookupMismatches(realm()), 0);
    realm().write([&](Realm& r) {
        r.remove<RealmChannel>(QStringLiteral("XC_1#3"));
        // Number 1 is the first channel, the other holder of "z". With the third removed by key,
        // only the second is left.
        r.removeAll<RealmChannel>(Query().equals(QStringLiteral("num"), qint64(1)));
    });
    EXPECT_EQ(keysIn(QStringLiteral("z")), QStringList{});
    EXPECT_EQ(keysIn(QStringLiteral("a")), QStringList{QStringLiteral("XC_1#2")});
    EXPECT_EQ(categoryLookupMismatches(realm()), 0);

    // A stored set that is not a JSON array (written past the triggers) is an error, not an empty set.
    realm().write([](Realm& r) {
        r.exec(QStringLiteral("DROP TRIGGER RealmChannel_internal_categories_update"));
        // Number 2 is the one channel left. The new text is an array cut off after its first
        // element, so reading the row has to fail.
        r.exec(QStringLiteral("UPDATE RealmChannel SET internal_categories = '[\"a\",' WHERE num = 2"));
    });
    EXPECT_THROW(realm().find<RealmChannel>(QStringLiteral("XC_1#2")), StoreError);
}

TEST_F(RealmTest, writesOutsideATransactionAndUseFromAnotherThreadAreRefused) {
    // A change needs an open write transaction; a plain add does not open one by itself.
    EXPECT_THROW(realm().add(playlist(QStringLiteral("XC_a"), QStringLiteral("A"))), StoreError);
    // Transactions do not nest: a second write on the same handle throws even from inside the
    // first.
    EXPECT_THROW(realm().write([](Realm& r) { r.write([](Realm&) {}); }), StoreError);
    Realm* shared = &realm();
    bool refused = false;
    std::unique_ptr<QThread> other(QThread::create([&] {
        // The error is caught inside the thread because an exception leaving a thread's function
        // would end the program.
        try {
            shared->all<RealmPlaylist>();
        } catch (const StoreError&) {
            refused = true;
        }
    }));
    other->start();
    // The flag is read only after the thread has ended, so it needs no lock.
    other->wait();
    EXPECT_TRUE(refused);
}

TEST_F(RealmTest, playlistKeyRangeMatchesOnlyThatPlaylistsKeys) {
    realm().write([](Realm& r) {
        // Each other key is a near miss. XC_12#5 shares the beginning, XC_1 lacks the separator,
        // and XC_1$x comes just past the range because "$" follows "#" in byte order. XCZ1#5 would
        // match if the underscore were taken as a LIKE wildcard.
        for (const char* key : {"XC_1#5", "XC_1#6", "XC_12#5", "XCZ1#5", "XC_1", "XC_1$x", "1S_a#b"})
            r.add(channel(QString::fromLatin1(key), QStringLiteral("n")));
    });
    const auto inRange = realm().objects<RealmChannel>(Query().keyRangeOfPlaylist(QStringLiteral("internal_id"),
                                                                                   QStringLiteral("XC_1")));
    EXPECT_EQ(keysOf(inRange), (QStringList{QStringLiteral("XC_1#5"), QStringLiteral("XC_1#6")}));
    realm().write([](Realm& r) {
        EXPECT_EQ(r.removeAll<RealmChannel>(Query().keyRangeOfPlaylist(QStringLiteral("internal_id"), QStringLiteral("XC_1"))), 2);
    });
    // Seven keys were stored and two removed; the near misses remain.
    EXPECT_EQ(realm().count<RealmChannel>(), 5);
}

TEST_F(RealmTest, queryHelpersBindListsSetsAndFoldedText) {
    // The numbers 3, 1, 2, 0 follow neither store order nor its reverse, so a sorted result cannot
    // be right by accident.
    realm().write([](Realm& r) {
        r.add(channel(QStringLiteral("XC_1#1"), QStringLiteral("Das ÄRD Kanalı"), {QStringLiteral("XC_1#c1")}, 3));
        r.add(channel(QStringLiteral("XC_1#2"), QStringLiteral("İSTANBUL TV"), {QStringLiteral("XC_1#c2")}, 1));
        r.add(channel(QStringLiteral("XC_1#3"), QStringLiteral("100% Sport_1"),
                      {QStringLiteral("XC_1#c1"), QStringLiteral("XC_1#c2")}, 2));
        RealmChannel unnamed = channel(QStringLiteral("XC_1#4"), {}, {QStringLiteral("XC_1#c3")}, 0);
        // Makes the name none instead of empty. The text searches below must pass over this row,
        // while searches by key or category still find it.
        unnamed.name.reset();
        r.add(unnamed);
    });
    struct Case {
        const char* label;
        Query query;
        // The expected keys are in result order, which without a sort is the order the rows were
        // added.
        QStringList keys;
    };
    // In the NONE case the third channel is left out because one of its two categories is listed.
    // The IN case names key 4 before key 2 but gets them in store order, and an empty list matches
    // nothing. containsFolded finds its text anywhere and has no wildcards; likeFolded must cover
    // the whole name, with "*" for any run and "?" for one character. So "das" finds nothing,
    // while "das*kanal?" finds the first channel.
    const std::vector<Case> cases = {
        {"ANY category, sorted", Query().anyEquals(QStringLiteral("RealmChannel"), QStringLiteral("internal_categories"),
                                                   QStringLiteral("XC_1#c1")).orderBy(QStringLiteral("\"num\" ASC")),
         {QStringLiteral("XC_1#3"), QStringLiteral("XC_1#1")}},
        {"NONE category in list", Query().noneIn(QStringLiteral("RealmChannel"), QStringLiteral("internal_categories"),
                                                 QStringList{QStringLiteral("XC_1#c2")}),
         {QStringLiteral("XC_1#1"), QStringLiteral("XC_1#4")}},
        {"IN keys", Query().in(QStringLiteral("internal_id"), QStringList{QStringLiteral("XC_1#4"), QStringLiteral("XC_1#2")}),
         {QStringLiteral("XC_1#2"), QStringLiteral("XC_1#4")}},
        {"NOT IN keys with limit", Query().notIn(QStringLiteral("internal_id"), QStringList{QStringLiteral("XC_1#1")}).limit(2),
         {QStringLiteral("XC_1#2"), QStringLiteral("XC_1#3")}},
        {"IN empty list", Query().in(QStringLiteral("internal_id"), QStringList{}), {}},
        {"contains, Turkish", Query().containsFolded(QStringLiteral("name"), QStringLiteral("kanalı")), {QStringLiteral("XC_1#1")}},
        {"contains, umlaut", Query().containsFolded(QStringLiteral("name"), QStringLiteral("ärd")), {QStringLiteral("XC_1#1")}},
        {"contains, dotted capital I", Query().containsFolded(QStringLiteral("name"), QStringLiteral("istanbul")),
         {QStringLiteral("XC_1#2")}},
        {"contains, LIKE characters are plain text", Query().containsFolded(QStringLiteral("name"), QStringLiteral("0% sport_")),
         {QStringLiteral("XC_1#3")}},
        {"contains, no wildcard", Query().containsFolded(QStringLiteral("name"), QStringLiteral("%")), {QStringLiteral("XC_1#3")}},
        {"like, wildcards", Query().likeFolded(QStringLiteral("name"), QStringLiteral("das*kanal?")), {QStringLiteral("XC_1#1")}},
        {"like, whole text", Query().likeFolded(QStringLiteral("name"), QStringLiteral("das")), {}},
        {"like, percent is literal", Query().likeFolded(QStringLiteral("name"), QStringLiteral("100% sport_?")), {QStringLiteral("XC_1#3")}},
        {"like, underscore is literal", Query().likeFolded(QStringLiteral("name"), QStringLiteral("100_ sport*")), {}},
        {"sorted descending with limit", Query().orderBy(QStringLiteral("\"num\" DESC")).limit(1), {QStringLiteral("XC_1#1")}},
    };
    for (const Case& c : cases) EXPECT_EQ(keysOf(realm().objects<RealmChannel>(c.query)), c.keys) << c.label;
    // A column name cannot be bound as a value in SQL, so it has to be checked. The query throws
    // while it is being built, before any store sees it.
    EXPECT_THROW(Query().equals(QStringLiteral("name; DROP TABLE x"), QStringLiteral("a")), StoreError);
    EXPECT_EQ(foldCase(QStringLiteral("ÄRD İzmir")), QStringLiteral("ärd izmir"));
    EXPECT_EQ(foldCase(QStringLiteral("IŞIK")), foldCase(QStringLiteral("ışık")));
    EXPECT_EQ(foldCase(QStringLiteral("Işık")), QStringLiteral("işik"));
    // The sharp s folds to two letters, so folded text can be longer than its source and positions
    // in one do not carry over to the other.
    EXPECT_EQ(foldCase(QStringLiteral("STRASSE")), foldCase(QStringLiteral("Straße")));
}

TEST_F(RealmTest, frozenResultsSurviveLaterWritesAndCannotBeWatched) {
    realm().write([](Realm& r) { r.add(channel(QStringLiteral("XC_1#1"), QStringLiteral("one"))); });
    Results<RealmChannel> live = realm().results<RealmChannel>();
    // The frozen copy is taken while one channel is stored; the live one reads the store again
    // when asked.
    Results<RealmChannel> frozen = live.freeze();
    // One new row and one changed row: the frozen result must show neither, so its length and its
    // name are both checked.
    realm().write([](Realm& r) {
        r.add(channel(QStringLiteral("XC_1#2"), QStringLiteral("two")));
        r.add(channel(QStringLiteral("XC_1#1"), QStringLiteral("renamed")));
    });
    EXPECT_EQ(live.list().size(), 2);
    ASSERT_EQ(frozen.list().size(), 1);
    EXPECT_EQ(frozen.list()[0].name, QStringLiteral("one"));
    QObject context;
    // A frozen result does not change, so watching it is refused with an error instead of staying
    // silent.
    EXPECT_THROW(frozen.watch(&context, [](const QList<RealmChannel>&) {}), StoreError);
    m_holder.close();
    // Frozen rows can be read without the store, whereas the live result needs it open and throws.
    EXPECT_EQ(frozen.list().size(), 1);
    EXPECT_THROW(live.list(), StoreError);
    m_holder.close(); // closing twice does nothing
}

// Several connections opening one new file at the same moment (the store workers at start-up) each
// get a usable connection and can write: none fails with a busy database.
TEST_F(RealmTest, connectionsOpeningANewFileTogetherCanAllWrite) {
    // A clash at creation depends on timing, so the race is run many times, each round on a path
    // that does not exist yet.
    for (int round = 0; round < 40; ++round) {
        StoreConfig config = dataStoreConfig();
        config.path = m_dir.filePath(QStringLiteral("together/%1.realm").arg(round));
        std::vector<std::thread> threads;
        std::atomic<int> failures{0};
        std::string firstError;
        std::mutex errorMutex;
        // The count must equal the number of threads: each waits here until all six have arrived,
        // so a smaller number of threads would wait for ever.
        std::latch start(6);
        for (int i = 0; i < 6; ++i) {
            // The index is copied because the loop changes it while threads run. The rest is
            // shared by reference, which holds because the threads are joined before the round's
            // variables go away.
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                try {
                    // Odd threads check the layout once per process and even ones every time,
                    // three of each, so both ways of opening meet on the same new file.
                    auto r = Realm::open(config, i % 2 ? Realm::LayoutCheck::OncePerProcess : Realm::LayoutCheck::Always);
                    // Each thread writes its own key, so the threads compete for the file and not
                    // for a row.
                    r->write([&](Realm& w) { w.add(playlist(QStringLiteral("P%1").arg(i), QStringLiteral("n"))); });
                    r->close();
                } catch (const std::exception& e) {
                    ++failures;
                    // The counter is atomic, but the text is not, so the lock guards it. Only the
                    // first message is kept.
                    std::lock_guard lock(errorMutex);
                    if (firstError.empty()) firstError = e.what();
                }
            });
        }
        // All threads must have ended before the count and the message are read, which is why the
        // message needs no lock below.
        for (auto& t : threads) t.join();
        ASSERT_EQ(failures.load(), 0) << "round " << round << ": " << firstError;
    }
}

} // namespace
} // namespace vireo::test
