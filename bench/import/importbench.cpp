// Whole playlist import through the task worker against the fake Xtream server on a thread of
// its own, beside the raw cost of the same work: downloading the same bodies, parsing them with
// simdjson and inserting one bare row per item. The interface thread's largest stall is measured
// with a 1 ms timer while the import runs. Memory: the peak resident size of each phase, and its
// growth over the size at the phase's start.
//   vireo_bench_import [--quick | --large]   (--large: a live list of 300 MB, 1.1 million channels)
// The import's growth is set against its bound (bound_mb): twice the answers' size (answer_mb)
// plus the rows the clients read from them (rows_mb, measured apart in the same process).
//   vireo_bench_import --hostile endless|endless-charset|endless-list|junk
//     (an endless live stream, one that names a charset other than UTF-8, a valid list of channels
//     without end, or 300 MB of junk as the live list)
#include "bench/benchsupport.h"
#include "core/paths.h"
#include "core/threading/threadcontext.h"
#include "sources/providers/providerhttp.h"
#include "sources/providers/queryencoding.h"
#include "sources/tasks/taskmanagerclient.h"
#include "sources/xtream/xtreamdatasources.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/sources/tasks/importservices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QSemaphore>
#include <QTimer>
#include <simdjson.h>
#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>
#include <string>

using namespace vireo;
using namespace vireo::bench;
using namespace std::chrono_literals;

namespace {

// The fake server, serving from its own thread.
class ServerThread : public QThread {
public:
    explicit ServerThread(test::XtreamCatalogueSize size, QList<QPair<QString, test::FakeResponse>> answers = {})
        : m_size(size), m_answers(std::move(answers)) {}
    QUrl baseUrl;
    QString user, password;

protected:
    void run() override {
        test::FakeXtreamServer server;
        server.setCatalogue(m_size);
        for (const auto& [action, answer] : m_answers) server.setResponse(action, answer);
        server.start();
        baseUrl = server.baseUrl();
        user = server.user();
        password = server.password();
        m_ready.release();
        exec();
    }

public:
    void waitReady() { m_ready.acquire(); }

private:
    test::XtreamCatalogueSize m_size;
    QList<QPair<QString, test::FakeResponse>> m_answers;
    QSemaphore m_ready;
};

struct RawCost {
    double downloadMs = 0, parseMs = 0, insertMs = 0;
    qint64 items = 0, answerBytes = 0;
};

// Download, parse and bare insert of the six lists the import asks for.
RawCost rawCost(const QUrl& base, const QString& user, const QString& password, const QString& dbPath) {
    RawCost cost;
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE item (key TEXT NOT NULL UNIQUE, name TEXT)", nullptr, nullptr, nullptr);
    simdjson::dom::parser parser;
    for (const char* action : {"get_live_categories", "get_vod_categories", "get_series_categories",
                               "get_live_streams", "get_vod_streams", "get_series"}) {
        QElapsedTimer t;
        t.start();
        const QUrl url = providerUrl(base, {QStringLiteral("player_api.php")},
                                     {{QStringLiteral("username"), user},
                                      {QStringLiteral("password"), password},
                                      {QStringLiteral("action"), QString::fromLatin1(action)}});
        const QByteArray body = await(providerGet(url, {}));
        cost.downloadMs += t.nsecsElapsed() / 1e6;
        cost.answerBytes += body.size();

        t.restart();
        simdjson::padded_string padded(body.constData(), size_t(body.size()));
        simdjson::dom::array list = parser.parse(padded).get_array();
        struct Row {
            std::string key, name;
        };
        std::vector<Row> rows;
        for (simdjson::dom::element e : list) {
            simdjson::dom::object o = e.get_object();
            std::string key;
            for (const char* idField : {"stream_id", "series_id", "category_id"}) {
                auto v = o[idField];
                if (v.error()) continue;
                key = v.is_string() ? std::string(std::string_view(v.get_string())) : std::to_string(int64_t(v.get_int64()));
                break;
            }
            auto name = o["name"].is_string() ? o["name"] : o["category_name"];
            rows.push_back({std::string(action) + '#' + key, std::string(name.is_string() ? std::string_view(name.get_string()) : "")});
        }
        cost.parseMs += t.nsecsElapsed() / 1e6;

        t.restart();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO item (key, name) VALUES (?, ?)", -1, &insert, nullptr);
        for (const Row& r : rows) {
            sqlite3_bind_text(insert, 1, r.key.data(), int(r.key.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, r.name.data(), int(r.name.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        cost.insertMs += t.nsecsElapsed() / 1e6;
        cost.items += qint64(rows.size());
    }
    sqlite3_close(db);
    return cost;
}

QFuture<TaskDeps> workerServices() {
    test::registerImportServices(serviceLocator());
    return QtFuture::makeReadyFuture(taskDepsFrom(serviceLocator()));
}

// The playlist of the benchmark on the server.
PlaylistInfo benchPlaylist(const ServerThread& server) {
    PlaylistInfo p;
    p.id = QStringLiteral("XC_bench");
    p.name = QStringLiteral("Bench");
    p.providerData.url = providerUrl(server.baseUrl, {},
                                     {{QStringLiteral("username"), server.user},
                                      {QStringLiteral("password"), server.password}})
                             .toString(QUrl::FullyEncoded);
    return p;
}

// What the lists read from the answers hold (channels, movies, series as the clients give them),
// in MB of resident memory while all three are held.
double rowsMb(const ServerThread& server) {
    const PlaylistInfo p = benchPlaylist(server);
    malloc_trim(0);
    const double before = residentMb();
    const QList<Channel> channels = await(XtreamChannelDataSource().findAll(p));
    const QList<Movie> movies = await(XtreamMovieDataSource().findAll(p));
    const QList<Series> series = await(XtreamSeriesDataSource().findAll(p));
    malloc_trim(0);
    return residentMb() - before;
}

struct ImportCost {
    double ms = 0, peakMb = 0, baseMb = 0, largestUiGapMs = 0;
};

// One import of the whole playlist through the task worker, on a registry and store of its own;
// with failed, an import that fails is measured too and its error set there.
std::optional<ImportCost> importCost(const ServerThread& server, QString* failed = nullptr) {
    test::registerImportServices(serviceLocator());
    const PlaylistInfo p = benchPlaylist(server);
    if (await(serviceLocator().get<PlaylistService>()->save(p.id, CreatePlaylist{p})).isFailure()) return std::nullopt;
    // Without pauses.
    auto client = await(TaskManagerClient::spawn(&workerServices, TaskWorkerOptions{PlaylistImportOptions{0ms}},
                                                 taskManagerDepsFrom(serviceLocator())));

    QObject context;
    std::optional<TaskState> last;
    auto listening = client->handled().subscribe(&context, [&](const TaskState& s) { last = s; });

    // Largest gap between ticks of a 1 ms timer on the interface thread.
    QElapsedTimer clock;
    qint64 previous = 0, largestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        largestGap = std::max(largestGap, now - previous);
        previous = now;
    });

    resetPeak();
    const double base = residentMb();
    QElapsedTimer wall;
    wall.start();
    clock.start();
    ticker.start(1);
    client->enqueue(RefreshPlaylist::of(p.id));
    QEventLoop loop;
    while (!last || last->isRunning()) loop.processEvents(QEventLoop::AllEvents, 5);
    ImportCost cost{wall.nsecsElapsed() / 1e6, peakMb(), base, largestGap / 1e6};
    ticker.stop();
    if (!last->isSucceeded()) {
        if (failed) {
            *failed = last->toString();
            listening.cancel();
            client.reset();
            serviceLocator().reset();
            return cost;
        }
        std::fprintf(stderr, "import failed: %s\n", qPrintable(last->toString()));
        return std::nullopt;
    }
    // The stamp of the last refresh ends the task's work in the main worker.
    while (await(serviceLocator().get<PlaylistService>()->findById(p.id)).value().refreshPreferences.lastRefresh == 0)
        loop.processEvents(QEventLoop::AllEvents, 5);
    listening.cancel();
    client.reset();
    serviceLocator().reset();
    return cost;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One round in this process: the raw path, then the import, each after the server has made its
// bodies. Prints its figures.
int runRound(const test::XtreamCatalogueSize& size) {
    QTemporaryDir dir;
    ServerThread server(size);
    server.start();
    server.waitReady();
    overrideApplicationDirectory(dir.filePath(QStringLiteral("warm/Vireo")));
    rawCost(server.baseUrl, server.user, server.password, dir.filePath(QStringLiteral("warm.db")));

    overrideApplicationDirectory(dir.filePath(QStringLiteral("app/Vireo")));
    resetPeak();
    const double rawBase = residentMb();
    const RawCost raw = rawCost(server.baseUrl, server.user, server.password, dir.filePath(QStringLiteral("bare.db")));
    const double rawPeak = peakMb();
    const double rawMs = raw.downloadMs + raw.parseMs + raw.insertMs;
    const auto cost = importCost(server);
    if (!cost) return 1;
    const double answerMb = raw.answerBytes / 1048576.0;
    const double rows = rowsMb(server);

    print("items", double(raw.items));
    print("raw_download_ms", raw.downloadMs);
    print("raw_parse_ms", raw.parseMs);
    print("raw_insert_ms", raw.insertMs);
    print("raw_ms", rawMs);
    print("raw_peak_mb", rawPeak);
    print("raw_growth_mb", rawPeak - rawBase);
    print("import_ms", cost->ms);
    print("max_ui_gap_ms", cost->largestUiGapMs);
    print("peak_mb", cost->peakMb);
    print("growth_mb", cost->peakMb - cost->baseMb);
    print("answer_mb", answerMb);
    print("rows_mb", rows);
    print("bound_mb", 2 * answerMb + rows);
    print("ratio", cost->ms / rawMs);
    print("peak_ratio", cost->peakMb / rawPeak);
    overrideApplicationDirectory(std::nullopt);
    server.quit();
    server.wait();
    return 0;
}

// Answers no list comes from, each against the build's own limits, each in a process of its own
// (--hostile endless|junk): an address that points at a live stream, and 300 MB of junk. Prints
// the import's time and memory; the import fails with the error printed.
int runHostile(const QString& kind) {
    const QByteArray packet = QByteArray("\x47\x01\x00\x10", 4) + QByteArray(184, '\xA5');
    test::FakeResponse answer;
    if (kind == QLatin1String("endless")) answer = {200, {}, "video/mp2t", 0, packet};
    else if (kind == QLatin1String("endless-charset")) answer = {200, {}, "text/plain; charset=iso-8859-1", 0, packet};
    else if (kind == QLatin1String("endless-list"))
        answer = {200, "[", "application/json", 0,
                  R"({"num":1,"name":"Channel without end","stream_type":"live","stream_id":7,"stream_icon":"http://icons/7.png",)"
                  R"("epg_channel_id":"seven.example","added":"1700000000","category_id":"1","tv_archive":0,"tv_archive_duration":0},)"};
    else answer = {200, packet.repeated((300 << 20) / packet.size()), "application/json"};
    QTemporaryDir dir;
    ServerThread server({20, 10, 6, 4}, {{QStringLiteral("get_live_streams"), answer}});
    server.start();
    server.waitReady();
    overrideApplicationDirectory(dir.filePath(QStringLiteral("app/Vireo")));
    QString error;
    const auto cost = importCost(server, &error);
    if (!cost || error.isEmpty()) return 1;
    std::printf("error: %s\n", qPrintable(error));
    print("import_ms", cost->ms);
    print("peak_mb", cost->peakMb);
    print("growth_mb", cost->peakMb - cost->baseMb);
    overrideApplicationDirectory(std::nullopt);
    server.quit();
    server.wait();
    return 0;
}

} // namespace

// Each round runs in a process of its own, so no round inherits the memory of the one before;
// the medians of the rounds are printed, so one round disturbed by other work on the machine does
// not decide the figures. The ratios are those of each round's import to its own raw path.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    // --large: a live list of 1.1 million channels, about 300 MB of answer.
    const bool large = args.contains(QStringLiteral("--large"));
    const test::XtreamCatalogueSize size = quick ? test::XtreamCatalogueSize{6000, 2000, 2000, 20}
                                           : large ? test::XtreamCatalogueSize{1100000, 2000, 2000, 34}
                                                   : test::XtreamCatalogueSize{60000, 20000, 20000, 34};
    if (args.contains(QStringLiteral("--round"))) return runRound(size);
    if (const qsizetype at = args.indexOf(QStringLiteral("--hostile")); at > 0 && at + 1 < args.size())
        return runHostile(args.at(at + 1));

    const int kRounds = large ? 1 : 3; // a large round takes the machine's memory for a while
    QStringList order;
    QHash<QString, std::vector<double>> figures;
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList childArgs{QStringLiteral("--round")};
        if (quick) childArgs << QStringLiteral("--quick");
        if (large) childArgs << QStringLiteral("--large");
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "round %d failed\n", round);
            return 1;
        }
        static const QRegularExpression figure(QStringLiteral("^([a-z_]+): (-?[0-9.]+)$"));
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const auto m = figure.match(QString::fromUtf8(line.trimmed()));
            if (!m.hasMatch()) continue;
            if (!figures.contains(m.captured(1))) order.append(m.captured(1));
            figures[m.captured(1)].push_back(m.captured(2).toDouble());
        }
    }
    print("rounds", kRounds);
    for (const QString& name : order) print(qPrintable(name), median(figures.value(name)));
    return 0;
}
