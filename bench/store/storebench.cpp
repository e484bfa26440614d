// Bulk upserts through the store layer against a bare prepared INSERT of the same rows into a
// table that has only a primary key, both measured in this run.
//   vireo_bench_store [--quick]
#include "core/store/classes.h"
#include "core/store/realm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <cstdio>
#include <random>

using namespace vireo;

namespace {

// 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the prime. The
// arithmetic is unsigned, so overflow simply wraps. The result is returned as signed because row
// ids are qint64, so about half of the ids are negative. Empty text gives the start value.
qint64 fnv1a(const QByteArray& text) {
    quint64 h = 0xcbf29ce484222325ULL;
    for (char c : text) {
        // The cast to quint8 matters where char is signed: the byte 0xC3 would otherwise be
        // sign-extended and flip the upper 56 bits of the hash as well.
        h ^= quint8(c);
        h *= 0x100000001b3ULL;
    }
    return qint64(h);
}

// Builds the guide without any randomness, 500 half-hour programmes per channel, each starting
// when the one before ends. Row 1234 belongs to channel 2 (1234 / 500) and is its slot 234, so it
// starts at 1,760,000,000 + 234 * 1800 = 1,760,421,200.
QList<RealmEpg> makeProgrammes(qsizetype count) {
    QList<RealmEpg> rows;
    rows.reserve(count);
    const qsizetype perChannel = 500;
    const QString description = QStringLiteral("Eine Folge der beliebten Serie, in der die Familie wieder einmal vor einer "
                                               "schwierigen Entscheidung steht und am Ende alles anders kommt als gedacht.");
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype ch = i / perChannel;
        const qint64 start = 1'760'000'000 + (i % perChannel) * 1800;
        RealmEpg p;
        p.source_id = QStringLiteral("3f2a9c1d");
        p.epg_id = QStringLiteral("channel%1.de").arg(ch);
        p.start_seconds_utc = start;
        p.end_seconds_utc = start + 1800;
        // The id depends on nothing but source, channel and start, so storing the same programme
        // again hits the same key. That is what turns the second import in main() into an update.
        // No two rows hash the same text, since channel and start together differ.
        p.id = fnv1a((p.source_id + QLatin1Char('-') + p.epg_id + QLatin1Char('-') + QString::number(start)).toUtf8());
        p.title = QStringLiteral("Sendung Nummer %1").arg(i % 997);
        p.description = description;
        // Two rows of three keep visual unset, so the inserts also meet NULL values.
        if (i % 3 == 0) p.visual = QStringLiteral("http://img.example.test/p/%1.jpg").arg(i);
        rows.append(std::move(p));
    }
    return rows;
}

// The generator has a fixed seed and is used in row order, so a shorter list equals the beginning
// of a longer one: the 60,000 channels of the large-category read are the first 60,000 of the full
// run's 200,000.
QList<RealmChannel> makeChannels(qsizetype count) {
    QList<RealmChannel> rows;
    rows.reserve(count);
    std::mt19937 random(7);
    for (qsizetype i = 0; i < count; ++i) {
        RealmChannel c;
        c.internal_id = QStringLiteral("XC_3f2a9c1d#%1").arg(i + 1);
        c.name = QStringLiteral("DE: Kanal %1 HD").arg(i);
        c.num = i + 1;
        c.icon = QStringLiteral("http://logo.example.test/%1.png").arg(i);
        c.epg_name = QStringLiteral("channel%1.de").arg(i);
        c.add_date_ms = 1'700'000'000'000 + qint64(random() % 1'000'000'000);
        // One to three categories out of 400, two on average. They are drawn independently, so a
        // channel can get the same category twice.
        const int n = 1 + int(random() % 3);
        for (int k = 0; k < n; ++k) c.internal_categories << QStringLiteral("XC_3f2a9c1d#%1").arg(random() % 400);
        rows.append(std::move(c));
    }
    return rows;
}

// Settings for both bare databases. They belong to the connection apart from the journal mode, so
// they are applied after each open and before the table is created.
void tune(SQLite::Database& db) {
    db.exec("PRAGMA journal_mode = WAL");
    db.exec("PRAGMA synchronous = NORMAL");
    // A negative cache size counts KiB instead of pages: 65,536 KiB are 64 MiB.
    db.exec("PRAGMA cache_size = -65536");
    db.exec("PRAGMA temp_store = MEMORY");
}

// Binds the UTF-16 data without a copy; the length is in bytes, hence size times two. With
// SQLITE_STATIC the string has to stay alive and unchanged until the statement has been stepped,
// so pass a row's own field or a named local, not a temporary.
void bindText(sqlite3_stmt* s, int i, const QString& v) {
    sqlite3_bind_text16(s, i, v.utf16(), int(v.size() * 2), SQLITE_STATIC);
}
// An unset optional becomes NULL. A set one is bound by reference to the string inside it, so the
// optional has to outlive the step too.
void bindText(sqlite3_stmt* s, int i, const std::optional<QString>& v) {
    if (v) bindText(s, i, *v);
    else sqlite3_bind_null(s, i);
}

// The bare cost: prepared INSERT into a table with only a primary key, same batches. The key is
// either the rowid itself or a unique column beside it; main() takes the faster.
double bareProgrammes(const QString& path, const QList<RealmEpg>& rows, qsizetype batch, bool keyIsRowid) {
    // Each call needs a path of its own, because CREATE TABLE throws if the table is already
    // there.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    tune(db);
    // As INTEGER PRIMARY KEY the id is the rowid, so there is one B-tree, but hashed ids land all
    // over it. With NOT NULL UNIQUE the rows are appended under an automatic rowid, while a second
    // B-tree takes the scattered ids. Which is cheaper depends on row size and cache, so both are
    // measured.
    db.exec(std::string("CREATE TABLE bare (id INTEGER ") + (keyIsRowid ? "PRIMARY KEY" : "NOT NULL UNIQUE")
            + ", source_id TEXT, epg_id TEXT, start_seconds_utc INTEGER, "
              "end_seconds_utc INTEGER, title TEXT, description TEXT, visual TEXT)");
    sqlite3* h = db.getHandle();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO bare VALUES (?,?,?,?,?,?,?,?)", -1, &s, nullptr);
    QElapsedTimer t;
    t.start();
    // One transaction per batch; the inner bound cuts the last one short. A million rows in
    // batches of 10,000 make 100 commits, the same number of writes as storeRows() does for that
    // list.
    for (qsizetype first = 0; first < rows.size(); first += batch) {
        db.exec("BEGIN IMMEDIATE");
        for (qsizetype i = first; i < std::min(rows.size(), first + batch); ++i) {
            const RealmEpg& p = rows[i];
            sqlite3_bind_int64(s, 1, p.id);
            bindText(s, 2, p.source_id);
            bindText(s, 3, p.epg_id);
            sqlite3_bind_int64(s, 4, p.start_seconds_utc);
            sqlite3_bind_int64(s, 5, p.end_seconds_utc);
            bindText(s, 6, p.title);
            bindText(s, 7, p.description);
            // Every parameter is bound again for each row. sqlite3_reset() keeps old bindings, so
            // without the explicit NULL a row without a picture would store the address of an
            // earlier row.
            bindText(s, 8, p.visual);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        db.exec("COMMIT");
    }
    // Read after the last COMMIT but before the statement and the database are closed, so closing
    // is not part of the figure.
    const double seconds = t.nsecsElapsed() / 1e9;
    // The statement has to go before db does at the end of the function, since SQLite does not
    // close a connection that still has open statements.
    sqlite3_finalize(s);
    return seconds;
}

// The same measurement for channels, in a single transaction because the store also writes its
// channels in one. The categories go into one joined text column, so the bare side pays for no
// separate rows per category.
double bareChannels(const QString& path, const QList<RealmChannel>& rows) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    tune(db);
    db.exec("CREATE TABLE bare (internal_id TEXT PRIMARY KEY, name TEXT, internal_categories TEXT, num INTEGER, "
            "icon TEXT, epg_name TEXT, replay_duration_hours INTEGER, add_date_ms INTEGER, onestream_replay_id TEXT)");
    sqlite3* h = db.getHandle();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO bare VALUES (?,?,?,?,?,?,?,?,?)", -1, &s, nullptr);
    QElapsedTimer t;
    t.start();
    db.exec("BEGIN IMMEDIATE");
    for (const RealmChannel& c : rows) {
        // A named local because bindText() does not copy: it has to live until sqlite3_step()
        // below. A temporary passed to bindText() would be gone by then.
        const QString categories = c.internal_categories.join(QLatin1Char(','));
        bindText(s, 1, c.internal_id);
        bindText(s, 2, c.name);
        bindText(s, 3, categories);
        sqlite3_bind_int64(s, 4, c.num);
        bindText(s, 5, c.icon);
        bindText(s, 6, c.epg_name);
        sqlite3_bind_int64(s, 7, c.replay_duration_hours);
        sqlite3_bind_int64(s, 8, c.add_date_ms);
        bindText(s, 9, c.onestream_replay_id);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    db.exec("COMMIT");
    const double seconds = t.nsecsElapsed() / 1e9;
    sqlite3_finalize(s);
    return seconds;
}

// Writes the rows in batches, one write transaction each, and returns the seconds. 25,000 rows in
// batches of 10,000 go in as 10,000, 10,000 and 5,000. The store is opened before the clock
// starts, while copying each batch out of the list is timed. Calling it again with the same path
// works on the rows already stored there.
template <typename T>
double storeRows(const QString& path, const ClassMapping* mapping, const QList<T>& rows, qsizetype batch) {
    auto realm = Realm::open(StoreConfig{path, {mapping}, 0, true});
    QElapsedTimer t;
    t.start();
    for (qsizetype first = 0; first < rows.size(); first += batch)
        realm->write([&](Realm& r) { storeAllWithUpdate(r, rows.mid(first, std::min(batch, rows.size() - first))); });
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const qsizetype programmeCount = quick ? 100'000 : 1'000'000;
    const qsizetype channelCount = quick ? 20'000 : 200'000;
    QTemporaryDir dir;

    const QList<RealmEpg> programmes = makeProgrammes(programmeCount);
    const QList<RealmChannel> channels = makeChannels(channelCount);

    // Guide import: batches of 10,000 programmes per write. Channels: one write for the whole list.
    const double bareRowidKey = bareProgrammes(dir.filePath(QStringLiteral("bare-epg1.db")), programmes, 10'000, true);
    const double bareUniqueKey = bareProgrammes(dir.filePath(QStringLiteral("bare-epg2.db")), programmes, 10'000, false);
    // The faster bare variant is the yardstick, so the ratio is not flattered by a poor choice of
    // key.
    const double bareGuide = std::min(bareRowidKey, bareUniqueKey);
    const double storeGuide = storeRows(dir.filePath(QStringLiteral("epg.realm")), &RealmEpg::guideStoreMapping(), programmes, 10'000);
    const double bareChan = bareChannels(dir.filePath(QStringLiteral("bare-channels.db")), channels);
    // The channel import's write: one batch for the whole list (RealmChannelRepository::saveAll).
    const double storeChan = [&] {
        // Opened inside the lambda, so this handle goes out of scope before the read below opens
        // the same path again.
        auto realm = Realm::open(StoreConfig{dir.filePath(QStringLiteral("data.realm")), {&RealmChannel::mapping()}, 0, true});
        QElapsedTimer t;
        t.start();
        realm->write([&](Realm& r) { r.addMany<RealmChannel>(channels.size(), [&](qsizetype i) { return channels[i]; }); });
        return t.nsecsElapsed() / 1e9;
    }();

    // Reads: every channel with its categories, and one category's channels in number order.
    double readAll = 0, readCategory = 0;
    qsizetype categoryRows = 0;
    {
        auto realm = Realm::open(StoreConfig{dir.filePath(QStringLiteral("data.realm")), {&RealmChannel::mapping()}, 0, true});
        QElapsedTimer t;
        t.start();
        const qsizetype n = realm->all<RealmChannel>().size();
        readAll = t.nsecsElapsed() / 1e9;
        Q_ASSERT(n == channels.size());
        t.restart();
        // Reads 20 of the 400 categories, each holding roughly 1,000 channels in the full run and
        // 100 in the quick one. Time and row count are both sums, divided by 20 later to give the
        // mean per query.
        for (int k = 0; k < 20; ++k)
            categoryRows += realm->objects<RealmChannel>(Query()
                                                             .anyEquals(QStringLiteral("RealmChannel"),
                                                                        QStringLiteral("internal_categories"),
                                                                        QStringLiteral("XC_3f2a9c1d#%1").arg(k))
                                                             .orderBy(QStringLiteral("\"num\" ASC")))
                                .size();
        readCategory = t.nsecsElapsed() / 1e9 / 20;
    }

    // The live list of a large playlist: one category holding 20,000 of 60,000 channels, read
    // with the categories of every channel in number order (the read of the live-TV screen).
    double readLarge = 0;
    qsizetype largeRows = 0;
    {
        // The number lies outside the 0 to 399 that makeChannels() hands out, so just the channels
        // tagged below belong to this category.
        const QString large = QStringLiteral("XC_3f2a9c1d#9999");
        QList<RealmChannel> list = makeChannels(60'000);
        // Every third channel gets the category on top of its own: 60,000 / 3 = 20,000 rows, each
        // with two to four categories.
        for (qsizetype i = 0; i < list.size(); i += 3) list[i].internal_categories << large;
        auto realm = Realm::open(StoreConfig{dir.filePath(QStringLiteral("live.realm")), {&RealmChannel::mapping()}, 0, true});
        realm->write([&](Realm& r) { r.addMany<RealmChannel>(list.size(), [&](qsizetype i) { return list[i]; }); });
        // Starts far above a real reading so that the first round replaces it; the fastest of five
        // rounds is kept.
        readLarge = 1e9;
        for (int k = 0; k < 5; ++k) {
            QElapsedTimer t;
            t.start();
            largeRows = realm->objects<RealmChannel>(Query()
                                                         .anyEquals(QStringLiteral("RealmChannel"), QStringLiteral("internal_categories"), large)
                                                         .orderBy(QStringLiteral("\"num\" ASC")))
                            .size();
            readLarge = std::min(readLarge, t.nsecsElapsed() / 1e9);
        }
    }

    // A second import of the same programmes updates every row in place.
    const double reimport = storeRows(dir.filePath(QStringLiteral("epg.realm")), &RealmEpg::guideStoreMapping(), programmes, 10'000);

    std::printf("guide_rows: %lld\n", static_cast<long long>(programmeCount));
    std::printf("guide_bare_rowid_key_rows_per_s: %.0f\n", programmeCount / bareRowidKey);
    std::printf("guide_bare_unique_key_rows_per_s: %.0f\n", programmeCount / bareUniqueKey);
    std::printf("guide_store_rows_per_s: %.0f\n", programmeCount / storeGuide);
    std::printf("guide_reimport_rows_per_s: %.0f\n", programmeCount / reimport);
    // Seconds over seconds, so 2.00 means that the store took twice as long as the bare insert.
    std::printf("guide_ratio: %.2f\n", storeGuide / bareGuide);
    std::printf("channel_rows: %lld\n", static_cast<long long>(channelCount));
    std::printf("channel_bare_rows_per_s: %.0f\n", channelCount / bareChan);
    std::printf("channel_store_rows_per_s: %.0f\n", channelCount / storeChan);
    std::printf("channel_ratio: %.2f\n", storeChan / bareChan);
    std::printf("channel_read_all_rows_per_s: %.0f\n", channelCount / readAll);
    std::printf("channel_category_query_ms: %.2f\n", readCategory * 1000);
    std::printf("channel_category_rows: %lld\n", static_cast<long long>(categoryRows / 20));
    std::printf("channel_large_category_query_ms: %.2f\n", readLarge * 1000);
    std::printf("channel_large_category_rows: %lld\n", static_cast<long long>(largeRows));
    // Divides the summed times instead of averaging the two ratios, so the slower import weighs
    // more. With the store at 6 s and 3 s against 4 s and 1 s bare, the single ratios are 1.50 and
    // 3.00, but this one is 9 / 5 = 1.80.
    std::printf("ratio: %.2f\n", (storeGuide + storeChan) / (bareGuide + bareChan));
    return 0;
}
