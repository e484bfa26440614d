// The whole migration of a legacy store (both stores opened, every step converted and written,
// the legacy folder deleted) against the raw cost of the same work: reading every migrated record
// through its codec and a bare prepared INSERT of the converted rows into an empty SQLite file.
#include "bench/benchsupport.h"
#include "core/paths.h"
#include "core/store/classes.h"
#include "legacy/migration/legacyconversion.h"
#include "legacy/migration/legacymigration.h"
#include "legacy/store/legacylocation.h"
#include "tests/legacy/legacystorebuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace vireo;
using namespace vireo::bench;

namespace {

// How many records of each kind a round writes. userData is one total that buildStore splits over
// five kinds of record. The series count must be above zero and a multiple of ten: episodes are
// dealt out with a remainder by it, and otherwise an episode and its series could fall to
// different playlists.
struct Size {
    int channels, movies, series, episodes, userData;
};

constexpr qint64 kRange = 10'000'000;

// Two playlists; the catalogue goes to the first, a tenth of it to the second. Written in batches
// so that building the store does not set the peak.
void buildStore(const Size& size) {
    test::LegacyStoreBuilder builder;
    IsarProfile a, b;
    a.id = 1;
    a.uuid = QStringLiteral("XC_bench01");
    a.accountName = QStringLiteral("Bench");
    a.protocol = QStringLiteral("http");
    a.url = QStringLiteral("tv.example");
    a.userName = QStringLiteral("user");
    a.password = QStringLiteral("pass");
    b = a;
    b.id = 2;
    b.uuid = QStringLiteral("XC_bench02");
    builder.put(QList<IsarProfile>{a, b});
    // Every tenth record belongs to playlist 2: owner(8) is 10,000,000 and owner(9) is 20,000,000.
    // Adding a multiple of ten to i leaves the result unchanged, and the references between
    // records below rely on that.
    const auto owner = [](int i) { return (i % 10 == 9 ? 2 : 1) * kRange; };

    QList<IsarCategory> categories;
    // Channels take their categories from 0 to 99, movies from 100 to 199 and series from 200 to
    // 299. Because i % 100 keeps the last digit of i, the owner matches too: channel 109 points at
    // 20,000,009, the id that category 9 gets here.
    for (int i = 0; i < 300; ++i) categories.append({owner(i) + i, QStringLiteral("Category %1").arg(i), i % 3, i});
    builder.put(categories);

    // Hands the records over in lists of at most 10,000. The second half of the condition flushes
    // the last, shorter list: 2,000 movies go out in one put at i = 1,999, 60,000 channels in six.
    // A count of zero puts nothing.
    const auto batches = [](int count, auto make, test::LegacyStoreBuilder& b) {
        using R = decltype(make(0));
        QList<R> batch;
        for (int i = 0; i < count; ++i) {
            batch.append(make(i));
            if (batch.size() == 10'000 || i + 1 == count) {
                b.put(batch);
                batch.clear();
            }
        }
    };
    batches(size.channels, [&](int i) {
        IsarChannel c;
        c.id = owner(i) + 1000 + i;
        c.category_id = owner(i) + i % 100;
        c.categories = QList<qint64>{owner(i) + i % 100};
        c.num = i;
        c.name = QStringLiteral("Channel %1 HD").arg(i);
        c.epg_name = QStringLiteral("channel%1.hd").arg(i);
        c.icon = QStringLiteral("http://img.example/logos/%1.png").arg(i);
        c.url = QStringLiteral("http://tv.example/live/user/pass/%1.ts").arg(i);
        c.has_replay = i % 4 == 0;
        c.replay_duration = i % 4 == 0 ? 7 : 0;
        return c;
    }, builder);
    batches(size.movies, [&](int i) {
        IsarMovie m;
        m.id = owner(i) + 200'000 + i;
        m.category_id = owner(i) + 100 + i % 100;
        m.name = QStringLiteral("The Movie Number %1 (2019)").arg(i);
        m.cover = QStringLiteral("http://img.example/covers/%1.jpg").arg(i);
        m.rating = (i % 100) / 10.0;
        m.tmdb_id = i % 3 ? std::optional<qint64>(1000 + i) : std::nullopt;
        m.last_modification_date = 1'600'000'000'000LL + i;
        m.url = QStringLiteral("http://tv.example/movie/user/pass/%1.mkv").arg(i);
        return m;
    }, builder);
    batches(size.series, [&](int i) {
        IsarSeries s;
        s.id = owner(i) + 400'000 + i;
        s.category_id = owner(i) + 200 + i % 100;
        s.name = QStringLiteral("Series %1: The Return").arg(i);
        s.cover = QStringLiteral("http://img.example/series/%1.jpg").arg(i);
        s.backdrop = QStringLiteral("http://img.example/backdrops/%1.jpg").arg(i);
        s.description = QStringLiteral("A long description of series %1 and what happens in it.").arg(i);
        s.director = QStringLiteral("Director %1").arg(i % 50);
        s.casting = QStringLiteral("Actor A, Actor B, Actor %1").arg(i % 70);
        s.genre = QStringLiteral("Drama");
        s.episode_duration = 45;
        s.rating = 7.0;
        s.release_date = 1'500'000'000'000LL;
        s.tmdb_id = 5000 + i;
        s.last_modification_date = 1'600'000'000'000LL + i;
        return s;
    }, builder);
    batches(size.episodes, [&](int i) {
        IsarEpisode e;
        e.id = owner(i) + 600'000 + i;
        // The remainder spreads the episodes evenly over the series. With 2,000 series, episode
        // 2,009 gets series 9, and both belong to playlist 2, so the id is one written above.
        e.series_id = owner(i) + 400'000 + i % size.series;
        e.url = QStringLiteral("http://tv.example/series/user/pass/%1.mkv").arg(i);
        e.title = QStringLiteral("Episode %1").arg(i);
        e.season = 1 + i % 5;
        e.num = i % 20;
        return e;
    }, builder);
    // Integer division, with the remainder left to the category records at the end: 500 gives 100
    // of each kind, 503 would give 100 four times and then 103. The user data refers to the first
    // records of each kind, so this share must not exceed the number of channels, movies, series
    // or episodes.
    const int each = size.userData / 5;
    const IsarPlayback playback{std::nullopt, 1'700'000'000'000LL, false, 0.4, 1'200'000, std::nullopt};
    batches(each, [&](int i) {
        return IsarChannelUserData{.channel_id = owner(i) + 1000 + i, .category_id = owner(i) + i % 100,
                                   .playbackData = playback, .favoriteData = IsarFavorite{1'700'000'000'000LL, true}};
    }, builder);
    batches(each, [&](int i) {
        return IsarMovieUserData{.movie_id = owner(i) + 200'000 + i, .playbackData = playback,
                                 .visibilityData = IsarVisibility{1, i % 2 == 0}};
    }, builder);
    batches(each, [&](int i) {
        return IsarSeriesUserData{.series_id = owner(i) + 400'000 + i, .favoriteData = IsarFavorite{2, true}};
    }, builder);
    batches(each, [&](int i) {
        return IsarEpisodeUserData{.episode_id = owner(i) + 600'000 + i, .playbackData = playback,
                                   .series_id = owner(i) + 400'000 + i % size.series};
    }, builder);
    batches(size.userData - 4 * each, [&](int i) {
        return IsarCategoryUserData{.category_id = owner(i) + i % 300, .visibilityData = IsarVisibility{3, false}};
    }, builder);
}

// ---- the raw cost ---------------------------------------------------------------------------------

class BareStore {
public:
    explicit BareStore(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &m_db);
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
    }
    // sqlite3_close refuses while a prepared statement is still open, so insert has to finalize
    // its own before it returns.
    ~BareStore() { sqlite3_close(m_db); }
    void exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // One table of text columns (the key first), one prepared INSERT per row, one transaction.
    template <typename Row, typename Bind>
    void insert(const char* table, int columns, const QList<Row>& rows, Bind bind) {
        // Three columns give "c0 TEXT PRIMARY KEY, c1, c2" and "?,?,?". Columns after the key have
        // no declared type, so SQLite keeps integers, reals and texts as they are bound. The count
        // passed in must equal the number of values that bind sends.
        std::string create = std::string("CREATE TABLE ") + table + " (c0 TEXT PRIMARY KEY";
        std::string values = "?";
        for (int i = 1; i < columns; ++i) {
            create += ", c" + std::to_string(i);
            values += ",?";
        }
        exec((create + ")").c_str());
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(m_db, (std::string("INSERT INTO ") + table + " VALUES (" + values + ")").c_str(), -1, &s, nullptr);
        exec("BEGIN IMMEDIATE");
        for (const Row& row : rows) {
            // A fresh Binder starts again at parameter 1. sqlite3_reset rewinds the statement but
            // keeps the bound values, so bind must set each column, with null() where a value is
            // missing, or the previous row's value would be written again.
            Binder b{s};
            bind(row, b);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        exec("COMMIT");
        sqlite3_finalize(s);
    }

    struct Binder {
        sqlite3_stmt* s;
        int at = 1;
        Binder& operator<<(const QString& t) {
            const QByteArray u = t.toUtf8();
            // The UTF-8 bytes die at the end of this call, before the statement runs, so
            // SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(s, at++, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            return *this;
        }
        Binder& operator<<(const std::optional<QString>& t) { return t ? *this << *t : null(); }
        Binder& operator<<(qint64 v) { sqlite3_bind_int64(s, at++, v); return *this; }
        Binder& operator<<(const std::optional<qint64>& v) { return v ? *this << *v : null(); }
        // The value has to arrive as an optional: a plain double would pick the qint64 overload
        // and lose its fraction, since a standard conversion outranks the one into std::optional.
        Binder& operator<<(const std::optional<double>& v) {
            if (!v) return null();
            sqlite3_bind_double(s, at++, *v);
            return *this;
        }
        Binder& operator<<(const QList<QString>& set) { return *this << set.join(QLatin1Char(',')); }
        Binder& null() { sqlite3_bind_null(s, at++); return *this; }
    };

private:
    sqlite3* m_db = nullptr;
};

// Sum of the conversion times within one round. readAndConvert adds to it and main clears it
// before each rawCost; it is reported by itself and stays out of the raw cost.
double convertMs = 0;

// Loads a whole collection, then converts it, with a clock reading between the two so that
// decoding goes to readMs and conversion to convertMs. Both are added to, not set, as rawCost
// calls this once for each collection.
template <typename L, typename Convert>
auto readAndConvert(LegacyDatabase& db, const QList<IsarProfile>& playlists, Convert convert, double& readMs) {
    QElapsedTimer t;
    t.start();
    const QList<L> records = LegacyCollection<L>(db).findAll();
    readMs += t.nsecsElapsed() / 1e6;
    t.restart();
    // The element type is what convert's optional holds. decltype does not evaluate its operand,
    // so first() is not called and an empty collection does no harm.
    QList<typename decltype(convert(records.first(), playlists))::value_type> out;
    // Records for which convert returns nothing are left out, so the bare insert may get fewer
    // rows than were read.
    for (const L& r : records)
        if (auto c = convert(r, playlists)) out.append(std::move(*c));
    convertMs += t.nsecsElapsed() / 1e6;
    return out;
}

struct Raw {
    double readMs = 0, insertMs = 0;
};

Raw rawCost(const QString& barePath) {
    Raw raw;
    // Opening happens before the clock starts, so it is not part of the raw cost, whereas migrate
    // times its worker from end to end.
    auto db = LegacyDatabase::open(legacySchemas(), legacyStoreDirectory(), kLegacyInstanceName);
    QElapsedTimer t;
    t.start();
    const QList<IsarProfile> playlists = LegacyCollection<IsarProfile>(*db).findAll();
    raw.readMs += t.nsecsElapsed() / 1e6;
    const auto categories = readAndConvert<IsarCategory>(*db, playlists, convertLegacyCategory, raw.readMs);
    const auto channels = readAndConvert<IsarChannel>(*db, playlists, convertLegacyChannel, raw.readMs);
    const auto movies = readAndConvert<IsarMovie>(*db, playlists, convertLegacyMovie, raw.readMs);
    const auto series = readAndConvert<IsarSeries>(*db, playlists, convertLegacySeries, raw.readMs);
    const auto categoryData = readAndConvert<IsarCategoryUserData>(*db, playlists, convertLegacyCategoryUserData, raw.readMs);
    const auto channelData = readAndConvert<IsarChannelUserData>(*db, playlists, convertLegacyChannelUserData, raw.readMs);
    const auto movieData = readAndConvert<IsarMovieUserData>(*db, playlists, convertLegacyMovieUserData, raw.readMs);
    const auto seriesData = readAndConvert<IsarSeriesUserData>(*db, playlists, convertLegacySeriesUserData, raw.readMs);
    const auto episodeData = readAndConvert<IsarEpisodeUserData>(*db, playlists, convertLegacyEpisodeUserData, raw.readMs);
    db->close();

    using B = BareStore::Binder;
    BareStore bare(barePath);
    t.restart();
    bare.insert("categories", 4, categories, [](const RealmCategory& r, B& b) { b << r.internal_id << r.type << r.name << r.num; });
    bare.insert("channels", 9, channels, [](const RealmChannel& r, B& b) {
        b << r.internal_id << r.name << r.internal_categories << r.num << r.icon << r.epg_name << r.replay_duration_hours
          << r.add_date_ms << r.onestream_replay_id;
    });
    bare.insert("movies", 9, movies, [](const RealmMovie& r, B& b) {
        b << r.internal_id << r.tmdb_id << r.name << r.internal_categories << r.container_extensions
          << r.last_modification_date << r.cover << r.rating_on_ten << r.fts_name;
    });
    bare.insert("series", 13, series, [](const RealmSeries& r, B& b) {
        b << r.internal_id << r.tmdb_id << r.name << r.internal_categories << r.last_modification_date << r.cover << r.backdrop
          << r.rating_on_ten << r.long_description << r.release_date << r.duration_minutes << r.youtube_trailer << r.fts_name;
    });
    // Fills four columns whether or not there is a playback, which keeps the later columns in
    // place. channel_data thus has 1 key, 4 playback and 2 favourite columns, 7 in all.
    const auto playback = [](B& b, const std::optional<RealmPlayback>& p) {
        if (p) b << p->date_ms << qint64(p->is_deleted) << p->duration_ms << p->position_ms;
        else b.null().null().null().null();
    };
    bare.insert("category_data", 3, categoryData, [](const RealmCategoryUserData& r, B& b) {
        b << r.internal_category_id << r.favorite_date << qint64(r.is_hidden);
    });
    bare.insert("channel_data", 7, channelData, [&](const RealmChannelUserData& r, B& b) {
        b << r.internal_channel_id;
        playback(b, r.playback);
        b << (r.favorite_data ? std::optional<qint64>(r.favorite_data->date_ms) : std::nullopt)
          << (r.favorite_data ? std::optional<qint64>(r.favorite_data->is_favorite) : std::nullopt);
    });
    bare.insert("movie_data", 7, movieData, [&](const RealmMovieUserData& r, B& b) {
        b << r.internal_movie_id;
        playback(b, r.playback);
        b << (r.visibility ? std::optional<qint64>(r.visibility->date) : std::nullopt)
          << (r.visibility ? std::optional<qint64>(r.visibility->is_visible) : std::nullopt);
    });
    bare.insert("series_data", 3, seriesData, [](const RealmSeriesUserData& r, B& b) {
        b << r.internal_series_id << (r.favorite_data ? std::optional<qint64>(r.favorite_data->date_ms) : std::nullopt)
          << (r.favorite_data ? std::optional<qint64>(r.favorite_data->is_favorite) : std::nullopt);
    });
    bare.insert("episode_data", 6, episodeData, [&](const RealmEpisodeUserData& r, B& b) {
        b << r.internal_episode_id << r.internal_series_id;
        playback(b, r.playback);
    });
    raw.insertMs = t.nsecsElapsed() / 1e6;
    return raw;
}

// One migration of the store built at the application directory; its time, or a negative value on failure.
double migrate(double& peak) {
    // Starts the memory measure anew, so that the building of the store and rawCost do not count.
    // The caller passes the same peak each time, and it keeps the highest value of the rounds.
    resetPeak();
    QList<double> values;
    std::optional<AppError> error;
    QElapsedTimer wall;
    wall.start();
    LegacyMigrationPort port;
    // Numbers are collected, an error is kept (the last one, if several come) and other kinds of
    // message are ignored. The lambda refers to locals of this function, which are read as soon as
    // the worker returns.
    port.send = [&](const LegacyMigrationMessage& m) {
        if (const double* v = std::get_if<double>(&m)) values.append(*v);
        if (const AppError* e = std::get_if<AppError>(&m)) error = *e;
    };
    port.cancelled = [] { return false; };
    legacyMigrationWorker(port);
    const double ms = wall.nsecsElapsed() / 1e6;
    peak = std::max(peak, peakMb());
    // Success needs three things together: no error, exactly ten numbers sent and the legacy store
    // file gone. If the worker comes to send another number of them, this check must change with
    // it.
    if (error || values.size() != 10 || QFileInfo::exists(legacyStoreFile())) {
        std::fprintf(stderr, "migration failed: %s\n", error ? qPrintable(error->message()) : "incomplete");
        return -1;
    }
    return ms;
}

// Takes a copy, so the caller's order survives the sort. With three rounds it picks index 1: 5, 3,
// 4 gives 4. The vector must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const Size size = quick ? Size{6000, 2000, 2000, 10000, 500} : Size{60000, 20000, 20000, 100000, 5000};
    // Three rounds, each on a store built anew in a folder of its own; the medians are reported, so
    // one round disturbed by other work on the machine does not decide the figures. Both stores lie
    // under the parent of the application directory, so each round gets a parent of its own: a shared
    // one would make every later round a repeated migration onto the rows of the first.
    constexpr int kRounds = 3;
    QTemporaryDir dir;
    std::vector<double> readMs, insertMs, rawMs, migrationMs, convertedMs;
    double peak = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Has to come before the store is built, since building, rawCost and migrate all work on
        // the store that belongs to the current application directory. rawCost in turn must
        // precede migrate, which deletes the legacy store it reads.
        overrideApplicationDirectory(dir.filePath(QStringLiteral("round%1/app").arg(round)));
        buildStore(size);
        convertMs = 0;
        const Raw raw = rawCost(dir.filePath(QStringLiteral("bare%1.db").arg(round)));
        readMs.push_back(raw.readMs);
        insertMs.push_back(raw.insertMs);
        // Summed per round, so raw_s need not equal raw_read_s plus raw_insert_s: reads of 1, 2, 9
        // and inserts of 9, 2, 1 have medians of 2 each, but the sums 10, 4, 10 have a median of
        // 10.
        rawMs.push_back(raw.readMs + raw.insertMs);
        convertedMs.push_back(convertMs);
        const double ms = migrate(peak);
        if (ms < 0) return 1;
        migrationMs.push_back(ms);
        QDir(dir.filePath(QStringLiteral("round%1").arg(round))).removeRecursively();
        QFile::remove(dir.filePath(QStringLiteral("bare%1.db").arg(round)));
    }

    print("channels", size.channels);
    print("movies", size.movies);
    print("series", size.series);
    print("episodes", size.episodes);
    print("user_data", size.userData);
    print("rounds", kRounds);
    print("raw_read_s", median(readMs) / 1000);
    print("raw_insert_s", median(insertMs) / 1000);
    print("raw_s", median(rawMs) / 1000);
    print("convert_s", median(convertedMs) / 1000);
    print("migration_s", median(migrationMs) / 1000);
    print("peak_mb", peak);
    // Both medians are in milliseconds, so the ratio has no unit: 3,000 against 1,500 gives 2.
    // Conversion time is inside the first and not in the second.
    print("ratio", median(migrationMs) / median(rawMs));
    return 0;
}
