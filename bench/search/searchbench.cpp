// One search as the search screen runs it (channels, movies and series whose name contains the
// query in any letter case, one kind after the other, at most 20 of each below 4 letters, else
// 50) over stored names in German, Turkish and English, against the same search as a plain scan
// that folds every name with ICU, both measured in this run on the same names and queries.
//   vireo_bench_search [--quick]
#include "core/channels/channelrepository.h"
#include "core/paths.h"
#include "core/store/casefold.h"
#include "core/vod/vodrepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>

using namespace vireo;

namespace {

const QStringList kWords = {
    QStringLiteral("Straße"),    QStringLiteral("Größe"),     QStringLiteral("Müller"),   QStringLiteral("Bärenstark"),
    QStringLiteral("Übermorgen"), QStringLiteral("Fußball"),   QStringLiteral("İstanbul"), QStringLiteral("Işık"),
    QStringLiteral("Şahin"),     QStringLiteral("Çiçek"),     QStringLiteral("Güneş"),    QStringLiteral("Ağaç"),
    QStringLiteral("Öğretmen"),  QStringLiteral("Night"),     QStringLiteral("Ocean"),    QStringLiteral("Kingdom"),
    QStringLiteral("Shadow"),    QStringLiteral("Nachrichten"), QStringLiteral("Haber"),  QStringLiteral("Dizi"),
    QStringLiteral("Sport"),     QStringLiteral("Kanal"),     QStringLiteral("Heimat"),   QStringLiteral("Yıldız"),
};
const QStringList kPrefixes = {QStringLiteral("DE: "), QStringLiteral("TR: "), QStringLiteral("EN: "), QString()};

QString makeName(std::mt19937& random, qsizetype i) {
    QString name = kPrefixes[random() % kPrefixes.size()];
    const int words = 1 + int(random() % 3);
    for (int w = 0; w < words; ++w) name += kWords[random() % kWords.size()] + QLatin1Char(' ');
    return name + QString::number(i);
}

// Answers are mapped on this thread, so its events run while it waits.
template <typename T>
T wait(QFuture<T> f) {
    while (!f.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return f.result();
}

void print(const char* name, double value) { std::printf("%s: %.2f\n", name, value); }

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The plain scan: every name folded with ICU, at most limit matches of one kind.
qsizetype scan(const QStringList& names, const QString& folded, qsizetype limit) {
    qsizetype found = 0;
    for (const QString& name : names)
        if (foldCase(name).contains(folded) && ++found >= limit) break;
    return found;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const qsizetype total = quick ? 20'000 : 200'000;
    QTemporaryDir dir;
    overrideApplicationDirectory(dir.path() + QStringLiteral("/app"));
    std::mt19937 random(11);

    // Half channels, three tenths movies, one fifth series.
    QList<Channel> channels;
    QList<Movie> movies;
    QList<Series> series;
    QStringList channelNames, movieNames, seriesNames;
    const QString playlist = QStringLiteral("XC_3f2a9c1d");
    for (qsizetype i = 0; i < total; ++i) {
        const QString name = makeName(random, i);
        const qsizetype kind = i % 10;
        if (kind < 5) {
            Channel c;
            c.id = ContentId{playlist, IntExternalId{i + 1}};
            c.name = name;
            c.num = i + 1;
            channels.append(c);
            channelNames.append(name);
        } else if (kind < 8) {
            Movie m;
            m.identifier = ContentId{playlist, IntExternalId{i + 1}};
            m.name.raw = name;
            m.lastModificationDate = 1'700'000'000'000 + i;
            movies.append(m);
            movieNames.append(name);
        } else {
            Series s;
            s.identifier = ContentId{playlist, IntExternalId{i + 1}};
            s.name.raw = name;
            s.lastModificationDate = 1'700'000'000'000 + i;
            series.append(s);
            seriesNames.append(name);
        }
    }
    RealmChannelRepository channelRepository;
    RealmMovieRepository movieRepository;
    RealmSeriesRepository seriesRepository;
    QElapsedTimer t;
    t.start();
    wait(channelRepository.saveAll(channels));
    wait(movieRepository.saveAll(movies));
    wait(seriesRepository.saveAll(series));
    const double saveMs = double(t.nsecsElapsed()) / 1e6;

    // 50 queries of 1 to 6 letters cut from stored names, in changed letter case; one that finds
    // nothing among them.
    QStringList queries;
    for (int q = 0; q < 49; ++q) {
        const QString& word = kWords[random() % kWords.size()];
        const int length = 1 + q % 6;
        QString query = word.mid(random() % std::max<qsizetype>(1, word.size() - length + 1), length);
        queries.append(q % 3 == 0 ? query.toUpper() : q % 3 == 1 ? query.toLower() : query);
    }
    queries.append(QStringLiteral("xqzw"));

    // First search warms the store's caches.
    (void)wait(channelRepository.search(20, queries.first()));
    QList<double> storeMs, scanMs;
    qsizetype storeFound = 0, scanFound = 0;
    for (const QString& query : queries) {
        const qint64 limit = query.size() < 4 ? 20 : 50;
        t.restart();
        storeFound += wait(movieRepository.search(limit, query)).size();
        storeFound += wait(seriesRepository.search(limit, query)).size();
        storeFound += wait(channelRepository.search(limit, query)).size();
        storeMs.append(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        const QString folded = foldCase(query);
        scanFound += scan(movieNames, folded, limit) + scan(seriesNames, folded, limit) + scan(channelNames, folded, limit);
        scanMs.append(double(t.nsecsElapsed()) / 1e6);
    }
    if (storeFound != scanFound) {
        std::fprintf(stderr, "the store found %lld, the scan %lld\n", qlonglong(storeFound), qlonglong(scanFound));
        return 1;
    }

    print("names", double(total));
    print("save_ms", saveMs);
    print("queries", double(queries.size()));
    print("found", double(storeFound));
    print("search_ms", median(storeMs));
    print("search_max_ms", *std::max_element(storeMs.begin(), storeMs.end()));
    print("icu_scan_ms", median(scanMs));
    print("ratio", median(storeMs) / median(scanMs));
    overrideApplicationDirectory(std::nullopt);
    return 0;
}
