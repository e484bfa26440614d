// The category page over 5,000 stored movies, against the raw cost of the same work:
//   category_first_frame_ms   from building the page to the first frame that shows its tiles,
//                             beside the store's read of the category alone (raw_category_read_ms)
//   category_scroll_*, category_jump_*
//                             frame times (max, 95th percentile, median, frames of 33 ms or more)
//                             with the grid scrolled 120 px per frame over its first 300 rows,
//                             then a page per frame from end to end, beside frames drawn with
//                             nothing moved (category_still_*)
// Frames are timed from the window's frame swaps, rendered in software (run under Xvfb).
//   vireo_bench_category [--quick]
#include "bench/benchsupport.h"
#include "core/home/homestate.h"
#include "core/paths.h"
#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "core/vod/vodrepository.h"
#include "core/vod/vodservice.h"
#include "screens/category/categoryvodpageviewmodel.h"
#include "screens/home/homestateimpl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vireo;
using namespace vireo::bench;

namespace {

// Times are in milliseconds. count is the number of intervals between swaps, one fewer than the
// swaps themselves.
struct Frames {
    double median = 0, p95 = 0, worst = 0;
    int over33 = 0, count = 0;
};

// Frame-swap intervals while step() moves the view once per frame until it answers false.
Frames frameTimes(QQuickWindow& window, const std::function<bool()>& step) {
    QElapsedTimer t;
    std::vector<double> frames;
    bool done = false;
    qint64 last = -1;
    // With the window as context object the lambda runs in the window's thread, the one spin()
    // works in, so done and frames need no lock.
    auto conn = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const qint64 now = t.nsecsElapsed();
        if (last >= 0) frames.push_back((now - last) / 1e6);
        last = now;
        // update() keeps the frames coming: when step() moves nothing, the window would otherwise
        // swap no more and spin() would not end.
        if (!step()) done = true;
        else window.update();
    });
    t.start();
    window.update();
    spin([&] { return done; });
    QObject::disconnect(conn);
    Frames out;
    // A single swap gives no interval; the zeros go back before the indexing below touches an
    // empty vector.
    if (frames.empty()) return out;
    out.count = int(frames.size());
    out.over33 = int(std::count_if(frames.begin(), frames.end(), [](double f) { return f >= 33; }));
    // The percentiles are positions in the sorted list: 119 intervals put the median at index 59
    // and the 95th percentile at 119 * 95 / 100 = 113.
    std::sort(frames.begin(), frames.end());
    out.median = frames[frames.size() / 2];
    out.p95 = frames[frames.size() * 95 / 100];
    out.worst = frames.back();
    return out;
}

void print(const char* name, const Frames& f) {
    std::printf("%s_max_frame_ms: %.3f\n%s_p95_frame_ms: %.3f\n%s_median_frame_ms: %.3f\n%s_frames_over_33ms: %d of %d\n", name,
                f.worst, name, f.p95, name, f.median, name, f.over33, f.count);
}

// Posters as the provider gives them: a few hundred pixels of picture each, 24 of them shared.
QStringList writeCovers(const QString& folder) {
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < 24; ++i) {
        QImage image(300, 450, QImage::Format_RGB32);
        // The hue runs 0, 15, ... 345, so each of the 24 covers has its own colour and stays under
        // the limit of 360.
        image.fill(QColor::fromHsv(i * 15, 160, 140));
        QPainter p(&image);
        p.setPen(Qt::white);
        p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
        // Painting has to end before the image is saved.
        p.end();
        const QString path = QDir(folder).filePath(QStringLiteral("cover%1.png").arg(i));
        image.save(path);
        out << QUrl::fromLocalFile(path).toString();
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // Takes effect only if it is set before the first window is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    // Unbuffered, so each figure is out as soon as it is measured, even if a later phase stops the
    // program.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const bool quick = app.arguments().contains("--quick");
    const int count = 5000;
    QTemporaryDir dir;
    // Comes before any repository is used, so the store lands in the temporary folder.
    overrideApplicationDirectory(dir.filePath("app"));
    auto home = std::make_shared<HomeStateImpl>(HomeStateImpl::Deps{});
    HomeStateImpl::installSingleton(home.get()); // for the views that read it

    const ContentId categoryId{QStringLiteral("XC_bench"), IntExternalId{7}};
    {
        const QStringList covers = writeCovers(dir.filePath("covers"));
        QList<Movie> list;
        for (int i = 0; i < count; ++i) {
            Movie m;
            // The ids run from 100000 to 104999 here and from 200000 to 204999 below, so the two
            // sets share none.
            m.identifier = ContentId{QStringLiteral("XC_bench"), IntExternalId{100000 + i}};
            m.name.raw = QStringLiteral("A film of some length, number %1 (2004)").arg(i);
            m.categories = {categoryId};
            m.lastModificationDate = 1700000000 + i;
            m.visual.cover = covers[i % covers.size()];
            m.containerExtensions = {QStringLiteral("mkv")};
            list.append(m);
        }
        // Other categories share the table, as in a real catalogue.
        for (int i = 0; i < count; ++i) {
            // A copy, not a reference: the append below may move the list's storage. i stays below
            // count, so only the first 5,000 movies are read.
            Movie m = list[i];
            m.identifier = ContentId{QStringLiteral("XC_bench"), IntExternalId{200000 + i}};
            // Gives categories 8 to 12 with 1,000 movies each; none falls into category 7, which
            // has to hold exactly count items.
            m.categories = {ContentId{QStringLiteral("XC_bench"), IntExternalId{8 + i % 5}}};
            list.append(m);
        }
        // The temporary repository lives until the end of this statement, and so through the whole
        // wait.
        await(RealmMovieRepository().saveAll(list));
    }
    std::printf("category_items: %d\n", count);

    // Reading a category touches nothing but the store.
    auto movies = std::make_shared<MovieServiceImpl>(MovieServiceImpl::Deps{std::make_shared<RealmMovieRepository>(), home, {}, {}});
    // No series are stored; the view model's Deps take both services.
    auto series = std::make_shared<SeriesServiceImpl>(SeriesServiceImpl::Deps{std::make_shared<RealmSeriesRepository>(), home, {}, {}});
    // The bare read: the same query through the repository, no view.
    double raw = 1e9;
    // The best of three runs counts, which keeps a cold first read out of the figure.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        auto read = await(RealmMovieRepository().byCategory(categoryId));
        raw = std::min(raw, ms(t));
        // The rounds below wait until the model holds exactly count items, so a different number
        // has to stop the run here.
        if (read->length() != count) {
            std::fprintf(stderr, "the category holds %lld items, not %d\n", static_cast<long long>(read->length()), count);
            return 1;
        }
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    // The Loader starts inactive: the window can be open and exposed before the page is built,
    // which keeps the window's own creation out of the measured time.
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Vireo.Screens.Category\n"
                      "ApplicationWindow { id: w; width: 1280; height: 720; visible: true\n"
                      "  property CategoryVodPageViewModel viewModel\n"
                      "  Loader { objectName: \"benchLoader\"; anchors.fill: parent; active: false\n"
                      "    sourceComponent: CategoryVodPage { viewModel: w.viewModel } } }",
                      QUrl(QStringLiteral("qrc:/bench/category.qml")));
    if (!component.isReady()) {
        std::fprintf(stderr, "the category page did not load: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    Category category{CategoryType::movies, categoryId, QStringLiteral("Everything"), 0, {}};
    double firstFrame = 1e9;
    QScopedPointer<QObject> root;
    QQuickWindow* window = nullptr;
    std::unique_ptr<CategoryVodPageViewModel> model;
    for (int round = 0; round < (quick ? 2 : 5); ++round) {
        // The old window goes before the model its QML reads, which the next line replaces.
        root.reset();
        model = std::make_unique<CategoryVodPageViewModel>(category, CategoryVodPageViewModel::Deps{movies, series, {}});
        root.reset(component.createWithInitialProperties({{"viewModel", QVariant::fromValue(model.get())}}));
        // Null both when the creation failed and when the root is not a window.
        window = qobject_cast<QQuickWindow*>(root.get());
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        // An unexposed window is not rendered, so there would be no swap to time.
        spin([&] { return window->isExposed(); });
        QElapsedTimer t;
        bool shown = false;
        double at = 0;
        auto conn = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (shown) return;
            // The first swap with all the items in the model ends the round; until then each swap
            // asks for another frame, so the model is looked at once per frame.
            if (model->items()->count() == count) {
                shown = true;
                at = ms(t);
            } else {
                window->update();
            }
        });
        t.start();
        root->setProperty("viewModel", QVariant::fromValue(model.get()));
        // The Loader is not asynchronous, so the page is built inside this call and its cost
        // counts.
        root->findChild<QQuickItem*>(QStringLiteral("benchLoader"))->setProperty("active", true);
        spin([&] { return shown; });
        // The lambda refers to this round's locals and must not outlive them.
        QObject::disconnect(conn);
        firstFrame = std::min(firstFrame, at);
    }
    print("category_first_frame_ms", firstFrame);
    print("raw_category_read_ms", raw);
    print("ratio", firstFrame / raw);

    // The window and model of the last round stay alive for the scrolling phases.
    auto* grid = root->findChild<QQuickItem*>(QStringLiteral("categoryVodGrid"));
    if (!grid) {
        std::fprintf(stderr, "no grid\n");
        return 1;
    }
    const double rowHeight = grid->property("cellHeight").toDouble();
    const double smoothEnd = std::min(rowHeight * (quick ? 60 : 300), grid->property("contentHeight").toDouble());
    // The raw cost of a frame: the same window drawn again with nothing moved.
    int still = 0;
    print("category_still", frameTimes(*window, [&] { return ++still < 120; }));
    const Frames scroll = frameTimes(*window, [&] {
        const double y = grid->property("contentY").toDouble() + 120;
        // The position is clamped but the test below uses the unclamped y: with smoothEnd 300, y
        // goes 120, 240, 360; the last is stored as 300 and ends the run.
        grid->setProperty("contentY", std::min(y, smoothEnd));
        return y < smoothEnd;
    });
    print("category_scroll", scroll);
    // Back to the top, so that the jumps cross the whole content.
    grid->setProperty("contentY", 0.0);
    // The furthest position that still fills the view: the content less one view height.
    const double end = grid->property("contentHeight").toDouble() - grid->height();
    const Frames jump = frameTimes(*window, [&] {
        const double y = grid->property("contentY").toDouble() + grid->height();
        grid->setProperty("contentY", std::min(y, end));
        return y < end;
    });
    print("category_jump", jump);

    // The window goes first, then the model it reads, and the directory override is lifted last.
    root.reset();
    model.reset();
    serviceLocator().reset();
    overrideApplicationDirectory(std::nullopt);
    return 0;
}
