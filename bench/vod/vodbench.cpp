// Movies of one category through the repository (open the paged result, read the first page)
// against the bare store query of the same rows, a whole-catalogue save against storing rows
// that are already built, and a read of one playlist's categories through the store workers
// against the same read on a connection opened for it in a pool thread (how every call ran
// before the workers kept their connections), all measured in this run.
//   vireo_bench_vod [--quick]
#include "core/categories/categoryrepository.h"
#include "core/paths.h"
#include "core/store/realmholder.h"
#include "core/vod/vodmapping.h"
#include "core/vod/vodrepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QTemporaryDir>
#include <cstdio>

using namespace vireo;

namespace {

QList<Movie> makeMovies(qsizetype count, qsizetype categories) {
    QList<Movie> out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        Movie m;
        m.identifier = ContentId{QStringLiteral("XC_3f2a9c1d"), IntExternalId{i + 1}};
        m.name.raw = QStringLiteral("DE: Der lange Weg nach Hause %1 (2019) [MULTI] 4K").arg(i);
        m.categories = {ContentId{QStringLiteral("XC_3f2a9c1d"), IntExternalId{i % categories}}};
        m.lastModificationDate = 1'700'000'000'000 + i;
        m.visual.cover = QStringLiteral("http://img.example.test/c/%1.jpg").arg(i);
        m.ratingOnTen = 6.5;
        m.containerExtensions = {QStringLiteral("mkv")};
        if (i % 4 == 0) m.tmdbId = 1000 + i;
        out.append(m);
    }
    return out;
}

template <typename T>
T wait(QFuture<T> f) {
    f.waitForFinished();
    return f.result();
}

void print(const char* name, double value) { std::printf("%s: %.2f\n", name, value); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const qsizetype total = quick ? 5'000 : 40'000;
    const qsizetype categories = 8; // 625 (quick) or 5,000 movies in each
    QTemporaryDir dir;
    overrideApplicationDirectory(dir.path() + QStringLiteral("/app"));

    const QList<Movie> movies = makeMovies(total, categories);
    RealmMovieRepository repository;
    QElapsedTimer t;
    t.start();
    wait(repository.saveAll(movies));
    const double saveMs = double(t.nsecsElapsed()) / 1e6;

    // Raw: the same rows, already built, stored in one transaction of a fresh store.
    QList<RealmMovie> rows;
    for (const Movie& m : movies) rows.append(toRealmMovie(m));
    QTemporaryDir rawDir;
    StoreConfig rawConfig = dataStoreConfig();
    rawConfig.path = rawDir.path() + QStringLiteral("/raw.realm");
    auto raw = Realm::open(rawConfig);
    t.restart();
    raw->write([&](Realm& r) { storeAllWithUpdate(r, rows); });
    const double rawSaveMs = double(t.nsecsElapsed()) / 1e6;

    const ContentId category{QStringLiteral("XC_3f2a9c1d"), IntExternalId{3}};
    const int rounds = quick ? 3 : 5;
    double openMs = 0, pageMs = 0, rawQueryMs = 0;
    qsizetype length = 0;
    for (int round = 0; round < rounds; ++round) {
        t.restart();
        const PagedResultPtr<Movie> page = wait(repository.byCategory(category));
        openMs += double(t.nsecsElapsed()) / 1e6;
        length = page->length();
        t.restart();
        for (qsizetype i = 0; i < std::min<qsizetype>(50, length); ++i) (void)page->at(i);
        pageMs += double(t.nsecsElapsed()) / 1e6;

        t.restart();
        const auto same = raw->objects<RealmMovie>(
            Query().anyEquals(QStringLiteral("RealmMovie"), QStringLiteral("internal_categories"), category.key())
                .orderBy(QStringLiteral("\"last_modification_date\" DESC")));
        rawQueryMs += double(t.nsecsElapsed()) / 1e6;
        if (same.size() != length) return 1;
    }
    raw->close();

    // Categories of one playlist: the same read on a fresh connection per call, then on the workers.
    const QString playlistId = QStringLiteral("XC_3f2a9c1d");
    QList<Category> stored;
    for (qsizetype i = 0; i < 120; ++i)
        stored.append(Category{CategoryType(i % 3), ContentId{playlistId, IntExternalId{i}}, QStringLiteral("Category %1").arg(i), i, {}});
    RealmCategoryRepository categoryRepository;
    categoryRepository.saveAll(stored).waitForFinished();
    const int reads = quick ? 20 : 100;
    qsizetype categoryCount = 0;
    t.restart();
    for (int i = 0; i < reads; ++i) {
        categoryCount = wait(QtConcurrent::run([playlistId] {
                                 RealmHolder holder;
                                 auto list = RealmCategoryRepository::read(holder.realm(), playlistId, CategoryType::movies);
                                 holder.close();
                                 return list;
                             })).size();
    }
    const double categoryBeforeMs = double(t.nsecsElapsed()) / 1e6 / reads;
    t.restart();
    for (int i = 0; i < reads; ++i)
        if (wait(categoryRepository.categories(playlistId, CategoryType::movies)).size() != categoryCount) return 1;
    const double categoryMs = double(t.nsecsElapsed()) / 1e6 / reads;

    print("movies", double(total));
    print("category_movies", double(length));
    print("save_ms", saveMs);
    print("raw_save_ms", rawSaveMs);
    print("save_ratio", saveMs / rawSaveMs);
    print("category_open_ms", openMs / rounds);
    print("first_page_of_50_ms", pageMs / rounds);
    print("raw_category_query_ms", rawQueryMs / rounds);
    print("ratio", (openMs + pageMs) / rawQueryMs);
    print("categories_read", double(categoryCount));
    print("category_read_before_ms", categoryBeforeMs);
    print("category_read_ms", categoryMs);
    print("category_read_ratio", categoryBeforeMs / categoryMs);
    overrideApplicationDirectory(std::nullopt);
    return 0;
}
