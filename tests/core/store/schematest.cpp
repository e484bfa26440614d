// The stored layout of every class: columns, keys, collections and indexes.
#include "tests/core/store/storefixture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <map>

namespace vireo::test {
namespace {

// "name TYPE" plus " NN" for NOT NULL; "PK" marks the key.
using Columns = std::vector<std::string>;

// Built once on the first call and returned by reference. Each list is in the order the columns
// are declared, since columnsOf reads them that way and the vectors are compared element by
// element. An embedded object has no row of its own here: its fields become nullable columns of
// the owner with a prefix, such as playback__date_ms. A set appears twice, as a TEXT NN column of
// the owner and as a side table of _owner and value. The lists of RealmGroup have only side
// tables, where pos holds the place of each element.
const std::map<std::string, Columns>& expectedTables() {
    static const std::map<std::string, Columns> tables = {
        {"RealmPlaylist",
         {"id TEXT NN PK", "name TEXT NN", "refresh_preferences__live INTEGER",
          "refresh_preferences__movies INTEGER", "refresh_preferences__series INTEGER",
          "refresh_preferences__interval_hours INTEGER", "refresh_preferences__last_refresh_date_ms INTEGER",
          "cloud_preferences__enabled INTEGER", "cloud_preferences__latest_sync_date_ms INTEGER",
          "cloud_preferences__user_id TEXT", "url TEXT NN", "expiration_date_ms INTEGER NN",
          "allowed_output_formats TEXT NN", "timezone TEXT",
          "prefer_hls INTEGER NN", "epg_source TEXT"}},
        {"RealmPlaylist_allowed_output_formats", {"_owner INTEGER NN", "value TEXT NN"}},
        {"RealmEpgSource",
         {"id TEXT NN PK", "name TEXT NN", "url TEXT NN", "related_playlist TEXT", "history_in_days INTEGER NN",
          "refresh_interval_hours INTEGER NN", "offset_minutes INTEGER NN", "latest_refresh_date_ms INTEGER NN"}},
        {"RealmEpg",
         {"id INTEGER NN PK", "source_id TEXT NN", "epg_id TEXT NN", "start_seconds_utc INTEGER NN",
          "end_seconds_utc INTEGER NN", "title TEXT NN", "description TEXT NN", "visual TEXT"}},
        {"RealmCategory", {"internal_id TEXT NN PK", "type INTEGER NN", "name TEXT NN", "num INTEGER NN"}},
        {"RealmCategoryUserData", {"internal_category_id TEXT NN PK", "favorite_date INTEGER", "is_hidden INTEGER NN", "ordering TEXT NN"}},
        {"RealmCategoryUserData_ordering", {"_owner INTEGER NN", "value INTEGER NN"}},
        {"RealmChannel",
         {"internal_id TEXT NN PK", "name TEXT", "internal_categories TEXT NN", "num INTEGER NN", "icon TEXT", "epg_name TEXT",
          "replay_duration_hours INTEGER NN", "add_date_ms INTEGER NN", "onestream_replay_id TEXT"}},
        {"RealmChannel_internal_categories", {"_owner INTEGER NN", "value TEXT NN"}},
        {"RealmChannelUserData",
         {"internal_channel_id TEXT NN PK", "playback__date_ms INTEGER", "playback__is_deleted INTEGER",
          "playback__duration_ms INTEGER", "playback__position_ms INTEGER", "favorite_data__date_ms INTEGER",
          "favorite_data__is_favorite INTEGER", "visibility__is_visible INTEGER", "visibility__date INTEGER"}},
        {"RealmMovie",
         {"internal_id TEXT NN PK", "tmdb_id INTEGER", "name TEXT", "internal_categories TEXT NN", "container_extensions TEXT NN",
          "last_modification_date INTEGER NN", "cover TEXT", "rating_on_ten REAL", "fts_name TEXT NN"}},
        {"RealmMovie_internal_categories", {"_owner INTEGER NN", "value TEXT NN"}},
        {"RealmMovie_container_extensions", {"_owner INTEGER NN", "value TEXT NN"}},
        {"RealmMovieDetails",
         {"internal_movie_id TEXT NN PK", "tmdb_id INTEGER", "name TEXT", "tmdb_name TEXT", "download_date INTEGER NN",
          "backdrop TEXT", "cover TEXT", "logo TEXT", "rating REAL", "release_date_epoch_ms INTEGER",
          "duration_ms INTEGER", "long_description TEXT", "short_description TEXT", "trailer TEXT",
          "bad_meta_data INTEGER", "last_metadata_fetch INTEGER"}},
        {"RealmMovieUserData",
         {"internal_movie_id TEXT NN PK", "visibility__is_visible INTEGER", "visibility__date INTEGER",
          "favorite_data__date_ms INTEGER", "favorite_data__is_favorite INTEGER", "playback__date_ms INTEGER",
          "playback__is_deleted INTEGER", "playback__duration_ms INTEGER", "playback__position_ms INTEGER"}},
        {"RealmSeries",
         {"internal_id TEXT NN PK", "tmdb_id INTEGER", "name TEXT", "internal_categories TEXT NN",
          "last_modification_date INTEGER NN", "cover TEXT", "backdrop TEXT", "rating_on_ten REAL", "long_description TEXT", "release_date INTEGER",
          "duration_minutes INTEGER", "youtube_trailer TEXT", "fts_name TEXT NN"}},
        {"RealmSeries_internal_categories", {"_owner INTEGER NN", "value TEXT NN"}},
        {"RealmSeriesDetails",
         {"internal_series_id TEXT NN PK", "tmdb_id INTEGER", "name TEXT", "tmdb_name TEXT", "download_date INTEGER NN",
          "cover TEXT", "backdrop TEXT", "logo TEXT", "rating_on_ten REAL", "short_desc TEXT", "long_desc TEXT",
          "release_date INTEGER", "youtube_trailer TEXT", "episode_duration_minutes INTEGER", "bad_meta_data INTEGER",
          "last_meta_data_fetch INTEGER NN"}},
        {"RealmSeriesUserData",
         {"internal_series_id TEXT NN PK", "favorite_data__date_ms INTEGER", "favorite_data__is_favorite INTEGER",
          "visibility__is_visible INTEGER", "visibility__date INTEGER"}},
        {"RealmEpisode",
         {"internal_id TEXT NN PK", "internal_series_id TEXT NN", "last_modification_date INTEGER NN", "num INTEGER",
          "season INTEGER", "title TEXT", "short_desc TEXT", "long_desc TEXT", "cover TEXT", "duration_minutes INTEGER",
          "rating_on_ten REAL", "container_extensions TEXT NN"}},
        {"RealmEpisode_container_extensions", {"_owner INTEGER NN", "value TEXT NN"}},
        {"RealmEpisodeUserData",
         {"internal_episode_id TEXT NN PK", "internal_series_id TEXT NN", "playback__date_ms INTEGER",
          "playback__is_deleted INTEGER", "playback__duration_ms INTEGER", "playback__position_ms INTEGER"}},
        {"RealmGroup",
         {"id TEXT NN PK", "name TEXT NN", "creation_date_ms INTEGER NN", "last_modification_date_ms INTEGER NN",
          "is_deleted INTEGER NN"}},
        {"RealmGroup_channels",
         {"_owner INTEGER NN", "pos INTEGER NN", "id TEXT NN", "internal_channel_id TEXT NN", "group_id TEXT NN",
          "add_date_ms INTEGER NN", "is_removed INTEGER NN"}},
        {"RealmGroup_ordering", {"_owner INTEGER NN", "pos INTEGER NN", "channel_id TEXT NN", "index INTEGER NN"}},
    };
    return tables;
}

// Writes what SQLite reports about a table in the notation of expectedTables, so that one vector
// comparison covers names, types, nullability, keys and column order. A column declared as id TEXT
// NOT NULL UNIQUE comes out as "id TEXT NN PK". A table that does not exist gives an empty list,
// not an error.
Columns columnsOf(SQLite::Database& db, const std::string& table) {
    // The key is a UNIQUE text column or an INTEGER PRIMARY KEY.
    std::set<std::string> uniqueColumns;
    SQLite::Statement indexes(db, "SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1 AND origin = 'u'");
    indexes.bind(1, table);
    while (indexes.executeStep()) {
        // Every column of the constraint goes into the one set, so a UNIQUE over two columns would
        // mark both as PK.
        SQLite::Statement cols(db, "SELECT name FROM pragma_index_info(?)");
        cols.bind(1, indexes.getColumn(0).getString());
        while (cols.executeStep()) uniqueColumns.insert(cols.getColumn(0).getString());
    }
    Columns out;
    // The name notnull is quoted because NOTNULL is an SQL keyword. The pk column is 0 outside the
    // primary key and otherwise the 1-based position within it; cid follows the order of
    // declaration.
    SQLite::Statement info(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid");
    info.bind(1, table);
    // SQLite keeps the text of CREATE TABLE in sqlite_master, and this is searched for the clause
    // exactly as spelled here, in capitals. If no entry has the name, executeStep returns false
    // and the table counts as an ordinary one. The lambda also ends the statement before the
    // columns are read.
    const bool withoutRowid = [&] {
        SQLite::Statement q(db, "SELECT sql FROM sqlite_master WHERE name = ?");
        q.bind(1, table);
        return q.executeStep() && q.getColumn(0).getString().find("WITHOUT ROWID") != std::string::npos;
    }();
    while (info.executeStep()) {
        std::string c = info.getColumn(0).getString() + " " + info.getColumn(1).getString();
        if (info.getColumn(2).getInt()) c += " NN";
        // Two tests are needed because the keys are stored in two ways. RealmEpg.id is an INTEGER
        // PRIMARY KEY: its pk is 1, but SQLite makes no index for it, so it is missing from
        // uniqueColumns. A UNIQUE text key such as RealmMovie.internal_id has pk 0 and is found
        // only through uniqueColumns. In a WITHOUT ROWID table no column gets the mark, even if
        // its pk is above 0.
        const bool key = withoutRowid ? false : (info.getColumn(3).getInt() > 0 || uniqueColumns.count(info.getColumn(0).getString()));
        if (key) c += " PK";
        out.push_back(c);
    }
    return out;
}

// Gives each index as its column names joined by commas, for example
// "source_id,epg_id,start_seconds_utc". Unlike columnsOf it does not filter by origin, so the
// automatic indexes behind UNIQUE and PRIMARY KEY are included. The tests below rely on that when
// they look for key columns.
std::set<std::string> indexedColumnLists(SQLite::Database& db, const std::string& table) {
    std::set<std::string> out;
    SQLite::Statement indexes(db, "SELECT name FROM pragma_index_list(?)");
    indexes.bind(1, table);
    while (indexes.executeStep()) {
        // The order by seqno keeps the columns as the index sorts them, which decides what it can
        // serve: "value,_owner" finds the owners of a value directly, while "_owner,value" would
        // not.
        SQLite::Statement cols(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
        cols.bind(1, indexes.getColumn(0).getString());
        std::string list;
        while (cols.executeStep()) list += (list.empty() ? "" : ",") + cols.getColumn(0).getString();
        out.insert(list);
    }
    return out;
}

// Adds nothing to StoreTest; it only gives these tests a suite name of their own.
class SchemaTest : public StoreTest {};

TEST_F(SchemaTest, everyTableOfTheDataStoreHasTheStoredColumns) {
    // The store has to be opened once so that its file and tables exist, since the read-only
    // connection below would not create them. It is closed again before that connection looks at
    // the file.
    RealmHolder holder;
    holder.open();
    holder.close();
    SQLite::Database db(dataStorePath().toStdString(), SQLite::OPEN_READONLY);
    std::set<std::string> tables;
    // In LIKE an underscore matches any single character, so without the escape the first pattern
    // would drop every table. Escaped, it leaves out names that begin with an underscore, such as
    // _vireo_schema; the second pattern leaves out SQLite's own tables. Whatever else is found
    // must be listed in expectedTables.
    SQLite::Statement q(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '\\_%' ESCAPE '\\' "
                            "AND name NOT LIKE 'sqlite%'");
    while (q.executeStep()) tables.insert(q.getColumn(0).getString());
    std::set<std::string> expected;
    for (const auto& [name, cols] : expectedTables()) expected.insert(name);
    // Equality of the sets catches a surplus table, which the loop below would never visit. As
    // this is not an ASSERT, the loop still runs after a mismatch and names each table whose
    // columns differ.
    EXPECT_EQ(tables, expected);
    for (const auto& [name, cols] : expectedTables()) EXPECT_EQ(columnsOf(db, name), cols) << name;
}

TEST_F(SchemaTest, indexesServeTheDeclaredPropertiesAndTheQueries) {
    RealmHolder holder;
    holder.open();
    holder.close();
    SQLite::Database db(dataStorePath().toStdString(), SQLite::OPEN_READONLY);
    // Each pair must match the whole column list of some index, so one over "tmdb_id,name" would
    // not satisfy "tmdb_id". Further indexes are allowed, because the check only looks for these.
    // The last two entries are keys, which are served by the index of their UNIQUE constraint.
    const std::vector<std::pair<std::string, std::string>> indexed = {
        {"RealmMovie", "tmdb_id"},
        {"RealmMovieDetails", "tmdb_id"},
        {"RealmSeries", "tmdb_id"},
        {"RealmSeriesDetails", "tmdb_id"},
        {"RealmEpisodeUserData", "internal_series_id"},
        {"RealmEpisode", "internal_series_id"},
        {"RealmChannel", "add_date_ms"},
        {"RealmMovie", "fts_name"},
        {"RealmSeries", "fts_name"},
        {"RealmEpg", "source_id,epg_id,start_seconds_utc"},
        {"RealmChannel_internal_categories", "value,_owner"},
        {"RealmMovie_internal_categories", "value,_owner"},
        {"RealmPlaylist", "id"},
        {"RealmChannel", "internal_id"},
    };
    for (const auto& [table, columns] : indexed)
        EXPECT_TRUE(indexedColumnLists(db, table).count(columns)) << table << " " << columns;
}

// The two stores are separate files: a programme written to the guide store must not show up in
// the data store, although both have a RealmEpg table.
TEST_F(SchemaTest, guideStoreHoldsOnlyProgrammesAndTheDataStoreKeepsAnEmptyProgrammeTable) {
    auto epg = openEpgStore();
    epg->write([](Realm& r) { r.add(RealmEpg{7, "s", "e", 1, 2, "t", "d", std::nullopt}); });
    epg->close();
    SQLite::Database db(epgStorePath().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_TRUE(db.tableExists("RealmEpg"));
    EXPECT_FALSE(db.tableExists("RealmChannel"));

    RealmHolder holder;
    // The holder opens the data store on this first use. Zero is expected even though a programme
    // was just written, as that row went into the guide store's file.
    EXPECT_EQ(holder.realm().count<RealmEpg>(), 0);
}

TEST_F(SchemaTest, guideStoreClustersProgrammesByChannelAndStartAndReplacesOnTheSameKey) {
    auto epg = openEpgStore();
    // id is the hash of the three key columns in real rows; any value will do here.
    epg->write([](Realm& r) {
        // The rows are chosen so that the possible orders differ. By id they would read a2, a1,
        // b1, other source, and by writing b1, a2, a1, other source. By source, channel and start
        // they read other source (r), a1 (s, a, 100), a2 (s, a, 200), b1 (s, b).
        storeAllWithUpdate(r, QList<RealmEpg>{{30, "s", "b", 100, 200, "b1", "", {}},
                                              {10, "s", "a", 200, 300, "a2", "", {}},
                                              {20, "s", "a", 100, 200, "a1", "", {}},
                                              {40, "r", "a", 100, 200, "other source", "", {}}});
    });
    // Adds no ordering of its own, so a query without orderBy shows the order in which the store
    // itself returns rows. It works on the open store and can be called only until epg is closed
    // below.
    const auto titles = [&](const Query& q) {
        QStringList out;
        for (const RealmEpg& row : epg->objects<RealmEpg>(q)) out << row.title;
        return out;
    };
    // The store order is the key order, whatever the order of writing.
    EXPECT_EQ(titles({}), (QStringList{"other source", "a1", "a2", "b1"}));

    // The same programme again replaces its row, also its id; a new start is a new row.
    epg->write([](Realm& r) {
        // This row has the key (s, a, 100) of "a1", so it takes that row's place with a new end,
        // title, description and visual. The next one starts at 101, which is one second off and
        // therefore another key.
        r.add(RealmEpg{20, "s", "a", 100, 250, "a1 again", "now described", QStringLiteral("http://v")});
        r.add(RealmEpg{50, "s", "a", 101, 200, "a1 moved", "", {}});
    });
    // Four rows plus one: the replacement adds none, the moved start adds one.
    EXPECT_EQ(epg->count<RealmEpg>(), 5);
    // Channel a of source s now has starts 100, 101 and 200, returned in that order without
    // orderBy. The size is asserted because the lines below index into the list.
    const auto replaced = epg->objects<RealmEpg>(Query().equals("source_id", QStringLiteral("s")).equals("epg_id", QStringLiteral("a")));
    ASSERT_EQ(replaced.size(), 3);
    EXPECT_EQ(replaced[0], (RealmEpg{20, "s", "a", 100, 250, "a1 again", "now described", QStringLiteral("http://v")}));
    EXPECT_EQ(replaced[1].title, "a1 moved");

    // Ordered and limited counts and deletes name rows by their key.
    EXPECT_EQ(epg->count<RealmEpg>(Query().equals("source_id", QStringLiteral("s")).limit(2)), 2);
    epg->write([](Realm& r) {
        // Source s has starts 100, 101 and 200 for channel a and 100 for channel b. In descending
        // order the first is 200, so the limit of 1 removes "a2" and nothing else.
        EXPECT_EQ(r.removeAll<RealmEpg>(Query().equals("source_id", QStringLiteral("s"))
                                            .orderBy("\"start_seconds_utc\" DESC").limit(1)), 1);
    });
    EXPECT_EQ(titles({}), (QStringList{"other source", "a1 again", "a1 moved", "b1"}));
    epg->close();

    SQLite::Database db(epgStorePath().toStdString(), SQLite::OPEN_READONLY);
    const std::string sql = db.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'RealmEpg'").getString();
    // The stored SQL is compared as text, so quoting, spacing and the order of the key columns all
    // have to match the statement that creates the table.
    EXPECT_NE(sql.find("PRIMARY KEY (\"source_id\", \"epg_id\", \"start_seconds_utc\")) WITHOUT ROWID"), std::string::npos) << sql;
    // The table is the only b-tree: no index on id or on the key beside it.
    EXPECT_EQ(indexedColumnLists(db, "RealmEpg"), (std::set<std::string>{"source_id,epg_id,start_seconds_utc"}));
}

TEST_F(SchemaTest, guideStoreOfTheEarlierLayoutIsCreatedAnew) {
    // The guide table as the data store keeps it: rows by insertion, a unique id and an index.
    StoreConfig earlier = epgStoreConfig();
    // Only the class list changes; the path stays that of the guide store, so the file written
    // here is the one openEpgStore finds next.
    earlier.classes = {&RealmEpg::mapping()};
    {
        // The inner block releases this store before the same file is opened again. The count of 1
        // proves that a row was there, without which the 0 further down would say nothing.
        auto old = Realm::open(earlier);
        old->write([](Realm& r) { r.add(RealmEpg{1, "s", "e", 1, 2, "t", "d", std::nullopt}); });
        EXPECT_EQ(old->count<RealmEpg>(), 1);
    }
    auto epg = openEpgStore();
    EXPECT_EQ(epg->count<RealmEpg>(), 0);
    epg->close();
    SQLite::Database db(epgStorePath().toStdString(), SQLite::OPEN_READONLY);
    // An empty table alone could also be the earlier one with its rows deleted. The clause in the
    // stored SQL shows that the table itself was made again in the clustered layout.
    EXPECT_NE(db.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'RealmEpg'").getString().find("WITHOUT ROWID"),
              std::string::npos);
}

// Reads only the class descriptions in memory and opens no store, so it needs no fixture.
TEST(SchemaDescription, classesAreListedInStoredOrderWithTheirKinds) {
    const QList<const ClassMapping*> classes = dataStoreClasses();
    QStringList names;
    // The star marks embedded classes. They have no table under their own name in expectedTables;
    // RealmPlayback, for instance, appears as the playback__ columns of its owners.
    for (const ClassMapping* m : classes) names << m->schema.name + (m->schema.embedded ? QStringLiteral("*") : QString());
    // Joining the names into one string makes their order part of the check, along with the names
    // and the stars.
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("RealmPlaylist RealmRefreshPreferences* RealmCloudSyncPreferences* RealmEpgSource RealmEpg "
                             "RealmPlayback* RealmFavorite* RealmVisibility* RealmCategory RealmCategoryUserData "
                             "RealmChannel RealmChannelUserData RealmMovie RealmMovieDetails RealmMovieUserData "
                             "RealmSeries RealmSeriesDetails RealmSeriesUserData RealmEpisode RealmEpisodeUserData "
                             "RealmGroup RealmChannelInGroup* RealmOrdering*"));
    const auto* name = RealmChannel::mapping().schema.property(QStringLiteral("name"));
    // The lookup returns a pointer, so the test has to stop here if the property is not found,
    // before the lines below dereference it.
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->fullText);
    // Agrees with expectedTables, where the name column of RealmChannel has no NN.
    EXPECT_TRUE(name->optional);
}

} // namespace
} // namespace vireo::test
