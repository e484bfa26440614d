// The Xtream list downloads of a big playlist: each list fetched and mapped by its client, against
// the raw cost of the same work measured in the same run (the same download and a bare simdjson
// parse). The fake server runs on a thread of its own.
//   vireo_bench_xtream [--quick]
#include "bench/benchsupport.h"
#include "core/registry/servicelocator.h"
#include "sources/providers/jsonreaders.h"
#include "sources/providers/providerhttp.h"
#include "sources/providers/queryencoding.h"
#include "sources/xtream/xtreamapi.h"
#include "sources/xtream/xtreamdatasources.h"
#include "tests/fakes/xtream/fakextreamserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <cstdio>
#include <cstring>

using namespace vireo;
using namespace vireo::bench;

namespace {

// Keeps the smallest of the timed runs, because other load on the machine can only make a run
// slower. The start value 1e18 lies above any real time and comes back unchanged when runs is 0 or
// less. Times turn from nanoseconds to milliseconds, so 2,500,000 ns counts as 2.5.
template <typename Fn>
double bestMs(int runs, Fn&& fn) {
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("VIREO_QUIET_LOG", "1");
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const vireo::test::XtreamCatalogueSize size = quick ? vireo::test::XtreamCatalogueSize{6000, 2000, 2000, 20}
                                                        : vireo::test::XtreamCatalogueSize{60000, 20000, 20000, 20};
    const int runs = quick ? 3 : 5;

    QThread serverThread;
    serverThread.start();
    vireo::test::FakeXtreamServer* server = nullptr;
    // An object without behaviour that lives on the server thread, so that calls invoked on it run
    // there. The thread must already run its event loop, and the calls block: server is set and
    // the catalogue filled before the next statement reads it.
    QObject anchor;
    anchor.moveToThread(&serverThread);
    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            server = new vireo::test::FakeXtreamServer();
            server->start();
            server->setCatalogue(size);
        },
        Qt::BlockingQueuedConnection);

    PlaylistInfo playlist;
    playlist.id = QStringLiteral("XC_bench");
    playlist.providerData.url = providerUrl(server->baseUrl(), {},
                                            {{QStringLiteral("username"), server->user()},
                                             {QStringLiteral("password"), server->password()}})
                                    .toString(QUrl::FullyEncoded);

    std::printf("channels: %d\nmovies: %d\nseries: %d\n", size.channels, size.movies, size.series);
    double whole = 0, raw = 0;
    struct List {
        const char* name;
        const char* action;
        // Downloads and maps one list and returns its item count. The lambdas hold playlist by
        // reference, so it has to outlive them.
        std::function<qsizetype()> fetch;
    };
    const List lists[] = {
        {"channels", "get_live_streams", [&] { return await(XtreamChannelDataSource().findAll(playlist)).size(); }},
        {"movies", "get_vod_streams", [&] { return await(XtreamMovieDataSource().findAll(playlist)).size(); }},
        {"series", "get_series", [&] { return await(XtreamSeriesDataSource().findAll(playlist)).size(); }},
    };
    for (const List& list : lists) {
        const QUrl url = xtreamApiUrl(playlist, QString::fromLatin1(list.action));
        qsizetype bytes = 0;
        (void)await(providerGet(url, {})); // the server makes and caches the body once
        qsizetype items = 0;
        const double wholeMs = bestMs(runs, [&] { items = list.fetch(); });
        // The yardstick: the same URL downloaded and parsed without mapping. Asking for the array
        // size makes the parse result get used.
        const double rawMs = bestMs(runs, [&] {
            const QByteArray body = await(providerGet(url, xtreamHeaders(QStringLiteral("Vireo/bench"))));
            bytes = body.size();
            (void)JsonDocument::parse(body)->root().get_array().size();
        });
        std::printf("%s_mb: %.1f\n%s_raw_ms: %.1f\n%s_client_ms: %.1f\n%s_items: %lld\n", list.name, bytes / 1e6,
                    list.name, rawMs, list.name, wholeMs, list.name, static_cast<long long>(items));
        whole += wholeMs;
        raw += rawMs;
    }
    // The ratio compares the sums over the lists, so a slow list weighs more than a quick one: 300
    // ms in the clients against 200 ms raw prints 1.50.
    std::printf("client_ms: %.1f\nraw_ms: %.1f\nratio: %.2f\n", whole, raw, whole / raw);

    // The server is deleted on the thread it was made on. This must come before quit(), since the
    // blocking call needs that thread's event loop to answer it.
    QMetaObject::invokeMethod(&anchor, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
