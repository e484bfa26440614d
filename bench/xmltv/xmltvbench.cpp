// The whole guide import (download from a local HTTP server, parse, store) against its raw cost
// measured in the same run: expat over the file alone plus a bare prepared insert of the same rows.
// Also the download alone (download_plain_s), the channel programme read and the now-playing tick
// over the imported store.
//   vireo_bench_xmltv [--quick] [--file PATH]
//   vireo_bench_xmltv --endless   (a guide answer without end, against the build's limits)
#include "bench/benchsupport.h"
#include "core/paths.h"
#include "core/store/classes.h"
#include "core/store/storefiles.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/onestream/secretstore.h"
#include "sources/xmltv/channelprogrammes.h"
#include "sources/xmltv/epgdownloader.h"
#include "sources/xmltv/guiderefresh.h"
#include "sources/xmltv/xmltvimport.h"
#include "tests/fakes/xmltv/fakeguideserver.h"
#include "tests/fakes/xmltv/xmltvgenerator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <expat.h>
#include <sqlite3.h>
#include <string>

using namespace vireo;
using namespace vireo::bench;

namespace {

// Times expat over the whole file with handlers that do nothing. They are still set, so the cost
// of calling back for each tag and piece of text is included. Opening and reading the file is
// timed as well.
double expatOnlySeconds(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Left uninitialised because read() fills it; just the n bytes that were read are handed to
    // the parser.
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    qint64 n;
    while ((n = file.read(chunk.data(), chunk.size())) > 0) XML_Parse(parser, chunk.constData(), int(n), XML_FALSE);
    // An empty last piece marked as final tells expat that the input has ended, so it can finish
    // the document.
    XML_Parse(parser, nullptr, 0, XML_TRUE);
    XML_ParserFree(parser);
    return timer.nsecsElapsed() / 1e9;
}

// The floor of a parse: expat over the file with callbacks that only count programmes and copy
// their attributes into a fixed buffer.
double expatCountingSeconds(const QString& path, qint64* programmes) {
    // Lives on the stack and is reached by the callbacks through the parser's user data, so it has
    // to outlive the parser, which is freed before this function returns.
    struct Counter {
        qint64 programmes = 0;
        char buffer[4096];
    } counter;
    QElapsedTimer timer;
    timer.start();
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &counter);
    XML_SetElementHandler(
        parser,
        [](void* user, const XML_Char* name, const XML_Char** attrs) {
            auto* c = static_cast<Counter*>(user);
            if (std::strcmp(name, "programme") != 0) return;
            ++c->programmes;
            // Starts again at the front for each programme, so the buffer holds the attributes of
            // the latest one.
            size_t at = 0;
            // The array alternates names and values and ends with a null pointer, so both are
            // copied.
            for (int i = 0; attrs[i]; ++i) {
                // Cuts the copy to the room that is left. With 4,090 bytes used, a 10-byte value
                // copies 6; from then on n is 0 and nothing more is written.
                const size_t n = std::min(std::strlen(attrs[i]), sizeof c->buffer - at);
                std::memcpy(c->buffer + at, attrs[i], n);
                at += n;
            }
        },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    qint64 n;
    while ((n = file.read(chunk.data(), chunk.size())) > 0) XML_Parse(parser, chunk.constData(), int(n), XML_FALSE);
    XML_Parse(parser, nullptr, 0, XML_TRUE);
    XML_ParserFree(parser);
    *programmes = counter.programmes;
    return timer.nsecsElapsed() / 1e9;
}

// The rows of the file, read untimed, for the bare insert.
QList<RealmEpg> rowsOf(const QString& path, const QString& sourceId) {
    // Holds the whole guide in memory, a million rows in the full run. main() therefore calls it
    // inside a block, so the list is freed before the next measurement.
    QList<RealmEpg> rows;
    XmltvParser::parse(path, [&](const QList<EpgProgram>& batch) {
        for (const auto& p : batch) rows.append(toRealm(p, sourceId));
    });
    return rows;
}

// The guide table with its indexes as the store creates them (read from the store file), so the
// bare insert pays for the same B-trees.
QStringList guideTableSchema(const QString& storePath) {
    // Returns the CREATE statements in an order that can be run as it is. The store file has to
    // exist with its guide table, so an import comes first.
    QStringList statements;
    sqlite3* db = nullptr;
    sqlite3_open_v2(storePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    // Descending order puts "table" before "index", so the table is created before its indexes.
    // Indexes that SQLite makes itself for key constraints have no SQL text; they are left out
    // here and come back with the table.
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE tbl_name = 'RealmEpg' AND sql IS NOT NULL ORDER BY type DESC",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        statements.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return statements;
}

// Creates the tables and indexes from schema, then times the insert of all rows. As the indexes
// exist before the first row, each insert pays for keeping them up to date. Each call needs a new
// database file, or the rows would be added to those of an earlier run.
double bareInsertSeconds(const QString& dbPath, const QStringList& schema, const QList<RealmEpg>& rows) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    // The negative cache size is in KiB, so this is 16 MiB.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-16384;", nullptr, nullptr,
                 nullptr);
    for (const QString& statement : schema) sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // Prepared after the schema has run, since the table has to exist by then, and before the
    // clock starts.
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"RealmEpg\"(\"id\", \"source_id\", \"epg_id\", \"start_seconds_utc\", "
                       "\"end_seconds_utc\", \"title\", \"description\", \"visual\") VALUES(?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    QElapsedTimer timer;
    timer.start();
    auto text = [&](int i, const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 is
        // destroyed when this lambda returns, before the statement is stepped.
        sqlite3_bind_text(insert, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Opens a transaction at rows 0, 10,000, 20,000 and so on. The matching COMMIT comes at
        // the last row of each block or of the list: 25,000 rows commit at 9,999, 19,999 and
        // 24,999. An empty list opens none.
        if (i % 10000 == 0) sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const RealmEpg& r = rows[i];
        sqlite3_bind_int64(insert, 1, r.id);
        text(2, r.source_id);
        text(3, r.epg_id);
        sqlite3_bind_int64(insert, 4, r.start_seconds_utc);
        sqlite3_bind_int64(insert, 5, r.end_seconds_utc);
        text(6, r.title);
        text(7, r.description);
        if (r.visual) text(8, *r.visual);
        else sqlite3_bind_null(insert, 8);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        if (i % 10000 == 9999 || i + 1 == rows.size()) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return seconds;
}

// What one import through the server gave. The stats are filled in just when ok is true and
// otherwise keep their defaults; time and peak are set in both cases.
struct Imported {
    double seconds = 0;
    double peak = 0;
    XmltvParseStats stats;
    bool ok = false;
};

// One refresh of the source, its time and the peak memory of it.
struct Refreshed {
    double seconds = 0, peak = 0;
    Result<XmltvParseStats> result;
};
// Runs one refresh to its end on this thread's event loop. The memory peak is reset first so that
// it covers this run alone. A failed refresh is not an exception here but a failed Result, which
// the caller has to check.
Refreshed refreshMeasured(const EpgSource& source, const GuideRefreshDeps& deps) {
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    auto future = refreshGuideSource(source, deps);
    QEventLoop loop;
    // The loop is the context of the continuation, so quit() runs on this thread, where the loop
    // lives.
    future.then(&loop, [&loop](const Result<XmltvParseStats>&) { loop.quit(); });
    // Entered just when the future is still open; a refresh that is already done needs no waiting.
    if (!future.isFinished()) loop.exec();
    // The members in braces are evaluated from left to right, so the clock is read before the peak
    // and the result are fetched.
    return Refreshed{timer.nsecsElapsed() / 1e9, peakMb(), future.result()};
}

// Serves the file from a local server and imports it with the real downloader. The ending of the
// file name decides which path is requested, so a compressed guide has to end in .gz. The caller's
// source is copied because the server's address is known only once it runs; the id stays the same,
// so repeated imports belong to one source.
Imported importThroughServer(const QString& file, const EpgSource& source) {
    test::FakeGuideServer server;
    server.start();
    server.setFile(file);
    EpgSource s = source;
    s.url = server.url(file.endsWith(".gz") ? QStringLiteral("/guide.xml.gz") : QStringLiteral("/guide.xml")).toString();
    GuideRefreshDeps deps;
    deps.downloader = std::make_shared<HttpEpgDownloader>();
    deps.tokens = std::make_shared<OneStreamTokenCache>(std::make_shared<InMemorySecretStore>());
    deps.userAgent = [] { return QtFuture::makeReadyFuture(QStringLiteral("Vireo/bench")); };
    const Refreshed run = refreshMeasured(s, deps);
    Imported out;
    out.seconds = run.seconds;
    out.peak = run.peak;
    const auto& result = run.result;
    out.ok = result.isSuccess();
    // The value is taken just on success, the error just on failure.
    if (out.ok) out.stats = result.value();
    else std::fprintf(stderr, "import failed: %s\n", qPrintable(result.error().message()));
    return out;
}

// The download alone: the same file from the same server into the guide file, nothing parsed.
double downloadSeconds(const QString& file) {
    test::FakeGuideServer server;
    server.start();
    server.setFile(file);
    EpgSource s;
    s.id = QStringLiteral("bench-download");
    s.url = server.url(QStringLiteral("/guide.xml")).toString();
    HttpEpgDownloader downloader;
    QElapsedTimer timer;
    timer.start();
    auto future = downloader.download(s, EpgDownloadContext{std::nullopt, QStringLiteral("Vireo/bench"), nullptr});
    QEventLoop loop;
    // then() is skipped when the download throws, so onFailed() has to end the loop too; without
    // it a failed download would wait here forever.
    future.then(&loop, [&loop](const QString&) { loop.quit(); }).onFailed(&loop, [&loop] { loop.quit(); });
    if (!future.isFinished()) loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    try {
        // result() throws again what the download threw, hence the try block. On success it is the
        // path of the guide file, which is removed once the time has been taken.
        QFile::remove(future.result());
    } catch (...) {
        std::fprintf(stderr, "download failed\n");
    }
    return seconds;
}

// A guide answer without end against the build's limits: how long until it fails, the memory,
// and the largest the guide file grew (it must stop at the limit and be emptied).
int endlessGuide(const EpgSource& source) {
    // Here the failure is the expected outcome: the exit code is 0 when the refresh fails and 1
    // when it succeeds.
    test::FakeGuideServer server;
    server.start();
    // The head opens the tv element and neither text closes it.
    server.setEndless("<?xml version=\"1.0\"?><tv>",
                      "<programme start=\"20240105203000 +0100\" stop=\"20240105213000 +0100\" channel=\"a\">"
                      "<title>Again</title><desc>And again, without end.</desc></programme>\n");
    EpgSource s = source;
    s.url = server.url().toString();
    GuideRefreshDeps deps;
    deps.downloader = std::make_shared<HttpEpgDownloader>();
    deps.userAgent = [] { return QtFuture::makeReadyFuture(QStringLiteral("Vireo/bench")); };
    const QString file = HttpEpgDownloader::filePathFor(s.id);
    qint64 largest = 0;
    QTimer watch;
    // Runs on the event loop that refreshMeasured() spins, so the size is sampled during the
    // refresh. With a sample every 50 ms, a short peak between two of them can be missed.
    QObject::connect(&watch, &QTimer::timeout, [&] { largest = std::max(largest, QFileInfo(file).size()); });
    watch.start(50);
    const Refreshed run = refreshMeasured(s, deps);
    watch.stop();
    const auto& result = run.result;
    std::printf("error: %s\n", result.isFailure() ? qPrintable(result.error().message()) : "none");
    print("endless_s", run.seconds);
    print("endless_peak_mb", run.peak);
    print("endless_file_max_mb", largest / 1048576.0);
    // A missing file has size 0, so this prints 0 whether the file was emptied or removed.
    print("endless_file_left_mb", QFileInfo(file).size() / 1048576.0);
    return result.isFailure() ? 0 : 1;
}

// Opens the guide store for this count alone and closes it again, so no handle stays open between
// the measurements.
qint64 storedCount(const QString& sourceId) {
    auto guide = Realm::open(epgStoreConfig());
    const qint64 n = guide->count<RealmEpg>(Query().equals(QStringLiteral("source_id"), sourceId));
    guide->close();
    return n;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("VIREO_QUIET_LOG", "1");
    const QStringList args = app.arguments();
    const bool quick = args.contains("--quick");
    const int fileArg = args.indexOf("--file");
    // indexOf() gives -1 when the option is absent, and index 0 is the program itself. If --file
    // comes last without a path, the name stays empty and the generated guide is used.
    const QString givenFile = fileArg > 0 && fileArg + 1 < args.size() ? args[fileArg + 1] : QString();

    QTemporaryDir dir;
    // Set before the first store or guide path is asked for below.
    overrideApplicationDirectory(dir.filePath("app"));
    EpgSource source;
    source.id = QStringLiteral("bench");
    // About a hundred years, far more than the generated guide reaches back.
    source.history = std::chrono::days(36500);

    if (args.contains("--endless")) return endlessGuide(source);
    if (!givenFile.isEmpty()) {
        const Imported run = importThroughServer(givenFile, source);
        print("import_s", run.seconds);
        print("peak_mb", run.peak);
        std::printf("programmes: %lld\nskipped: %lld\n", storedCount(source.id),
                    run.stats.skipped + run.stats.failed);
        return run.ok ? 0 : 1;
    }

    const int channels = quick ? 100 : 2000;
    const int perChannel = quick ? 100 : 500;
    // Puts the present in the middle of each channel's programmes, so that the now-playing read
    // finds something on air. The time is cut to a full minute, then half of the programmes are
    // taken off at 1,800 s each: 250 * 1800 = 450,000 s or 125 hours in the full run, 25 hours in
    // the quick one.
    const qint64 start = QDateTime::currentSecsSinceEpoch() / 60 * 60 - qint64(perChannel / 2) * 1800;
    const QString plain = dir.filePath("guide.xml");
    const QString gz = dir.filePath("guide.xml.gz");
    test::writeXmltv(plain, {.channels = channels, .programmesPerChannel = perChannel, .startSeconds = start});
    // Packed from the plain file, so both imports carry the same guide.
    test::gzipFile(plain, gz);
    print("programmes_generated", double(channels) * perChannel);
    print("file_mb", QFileInfo(plain).size() / 1048576.0);
    print("gzip_mb", QFileInfo(gz).size() / 1048576.0);

    const Imported plainRun = importThroughServer(plain, source);
    print("import_plain_s", plainRun.seconds);
    print("import_plain_peak_mb", plainRun.peak);
    // Goes into the store that the plain import has already filled, under the same source id.
    const Imported gzRun = importThroughServer(gz, source);
    print("import_gzip_s", gzRun.seconds);
    print("import_gzip_peak_mb", gzRun.peak);
    print("download_plain_s", downloadSeconds(plain));
    print("stored", double(storedCount(source.id)));
    const double parse = expatOnlySeconds(plain);
    double insert = 0;
    {
        const QList<RealmEpg> rows = rowsOf(plain, source.id);
        // The schema is read from the store file that the imports above created, so this cannot
        // move ahead of them.
        insert = bareInsertSeconds(dir.filePath("bare.sqlite"), guideTableSchema(epgStoreConfig().path), rows);
    }
    const double raw = parse + insert;
    print("raw_expat_s", parse);
    print("raw_insert_s", insert);
    print("raw_s", raw);
    // Our parse alone, its batches dropped.
    {
        QElapsedTimer parseTimer;
        parseTimer.start();
        // The same parser as rowsOf() uses, but without turning programmes into rows or keeping
        // them.
        XmltvParser::parse(plain, [](const QList<EpgProgram>&) {});
        print("parse_s", parseTimer.nsecsElapsed() / 1e9);
    }
    // The limit: the counting expat pass plus the same rows into a bare rowid table, no index.
    qint64 counted = 0;
    const double limitParse = expatCountingSeconds(plain, &counted);
    double limitInsert = 0;
    {
        const QList<RealmEpg> rows = rowsOf(plain, source.id);
        // The id is a plain column here, neither key nor rowid, so each row is appended to a
        // single B-tree.
        limitInsert = bareInsertSeconds(dir.filePath("limit.sqlite"),
                                        {"CREATE TABLE \"RealmEpg\" (\"id\" INTEGER, \"source_id\" TEXT, \"epg_id\" TEXT, "
                                         "\"start_seconds_utc\" INTEGER, \"end_seconds_utc\" INTEGER, \"title\" TEXT, "
                                         "\"description\" TEXT, \"visual\" TEXT)"},
                                        rows);
    }
    const double rawLimit = limitParse + limitInsert;
    // A different count is reported but does not change the exit code.
    if (counted != qint64(channels) * perChannel) std::fprintf(stderr, "counted %lld programmes\n", counted);
    print("raw_limit_parse_s", limitParse);
    print("raw_limit_insert_s", limitInsert);
    print("raw_limit_s", rawLimit);


    // Reads over the imported store.
    auto data = Realm::open(dataStoreConfig());
    // The few rows that tie a channel to the imported guide: the playlist names the source, and
    // channel 7 carries the key that the generator gave its seventh channel. Without them the
    // reads below would have no channel to start from.
    data->write([&](Realm& r) {
        RealmPlaylist p;
        p.id = "XC_bench";
        p.epg_source = source.id;
        r.add(p);
        r.add(RealmEpgSource{source.id, "bench", "http://x", "XC_bench", 5, 24, 0, 0});
        r.add(RealmChannel{"XC_bench#7", "Seven", {}, 7, {}, test::xmltvChannelKey({}, 7), 0, 0, {}});
    });
    auto guide = Realm::open(epgStoreConfig());
    QElapsedTimer timer;
    // Larger than a real reading, so the first round replaces it and the fastest of five remains.
    double programmesMs = 1e9;
    for (int i = 0; i < 5; ++i) {
        timer.start();
        const auto list = readChannelProgrammes(*data, *guide, {"XC_bench", IntExternalId{7}});
        programmesMs = std::min(programmesMs, timer.nsecsElapsed() / 1e6);
        // The channel should have all of its generated programmes, 500 or 100 in the quick run;
        // another number means that the time above is for a different amount of work.
        if (list.size() != perChannel) std::fprintf(stderr, "unexpected programme count %lld\n", qint64(list.size()));
    }
    double tickMs = 1e9;
    qsizetype onAir = 0;
    for (int i = 0; i < 3; ++i) {
        timer.start();
        // Counts the entries for this source alone. The count of the last round is printed, the
        // time of the fastest.
        onAir = readNowPlaying(*data, *guide, QDateTime::currentMSecsSinceEpoch()).programmes.value(source.id).size();
        tickMs = std::min(tickMs, timer.nsecsElapsed() / 1e6);
    }
    guide->close();
    data->close();
    print("find_channel_programmes_ms", programmesMs);
    print("now_playing_tick_ms", tickMs);
    print("now_playing_channels", double(onAir));
    // The raw cost comes from the plain file, so unpacking counts against the import here.
    print("ratio_gzip", gzRun.seconds / raw);
    print("peak_mb", std::max(plainRun.peak, gzRun.peak));
    // The same import time as in the last ratio, set against the cheaper table without indexes.
    print("ratio_limit", plainRun.seconds / rawLimit);
    print("ratio", plainRun.seconds / raw);
    overrideApplicationDirectory(std::nullopt);
    // Just the two imports decide the exit code; a failed download or an odd count shows up on
    // stderr alone.
    return plainRun.ok && gzRun.ok ? 0 : 1;
}
