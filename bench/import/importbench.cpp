// Whole playlist import through the task worker against the fake Xtream server on a thread of
// its own, beside the raw cost of the same work: downloading the same bodies, parsing them with
// simdjson and inserting one bare row per item. The interface thread's largest stall is measured
// with a 1 ms timer while the import runs. Memory: the peak resident size of each phase, and its
// growth over the size at the phase's start.
#include "bench/benchsupport.h"
#include "core/paths.h"
#include "core/threading/threadcontext.h"
#include "sources/providers/providerhttp.h"
#include "sources/providers/queryencoding.h"
#include "sources/tasks/taskmanagerclient.h"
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
    explicit ServerThread(test::XtreamCatalogueSize size) : m_size(size) {}
    QUrl baseUrl;
    QString user, password;

protected:
    void run() override {
        test::FakeXtreamServer server;
        server.setCatalogue(m_size);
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
    QSemaphore m_ready;
};

struct RawCost {
    double downloadMs = 0, parseMs = 0, insertMs = 0;
    qint64 items = 0;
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

struct ImportCost {
    double ms = 0, peakMb = 0, baseMb = 0, largestUiGapMs = 0;
};

// One import of the whole playlist through the task worker, on a registry and store of its own.
std::optional<ImportCost> importCost(const ServerThread& server) {
    test::registerImportServices(serviceLocator());
    PlaylistInfo p;
    p.id = QStringLiteral("XC_bench");
    p.name = QStringLiteral("Bench");
    p.providerData.url = providerUrl(server.baseUrl, {},
                                     {{QStringLiteral("username"), server.user},
                                      {QStringLiteral("password"), server.password}})
                             .toString(QUrl::FullyEncoded);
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
    print("ratio", cost->ms / rawMs);
    print("peak_ratio", cost->peakMb / rawPeak);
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
    const test::XtreamCatalogueSize size = quick ? test::XtreamCatalogueSize{6000, 2000, 2000, 20}
                                                 : test::XtreamCatalogueSize{60000, 20000, 20000, 34};
    if (args.contains(QStringLiteral("--round"))) return runRound(size);

    constexpr int kRounds = 3;
    QStringList order;
    QHash<QString, std::vector<double>> figures;
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    quick ? QStringList{QStringLiteral("--round"), QStringLiteral("--quick")} : QStringList{QStringLiteral("--round")});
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
