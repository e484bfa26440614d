// The home frame's cold start over a stored catalogue (60,000 channels, 20,000 movies and 20,000
// series; a tenth with --quick), measured in a new process from its start to the first frame
// that shows the filled home rows, against the same process showing a bare window; then the
// switch to another playlist until its rows are drawn.
//   vireo_bench_home [--quick]
#include "app/qmlsetup.h"
#include "app/registry/registerservices.h"
#include "app/home/homeframe.h"
#include "app/root/approot.h"
#include "core/categories/categoryrepository.h"
#include "core/channels/channelrepository.h"
#include "core/paths.h"
#include "core/playlists/playlistrepository.h"
#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "core/vod/vodrepository.h"
#include "screens/home/homerowsmodel.h"
#include "screens/home/homestateimpl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace vireo;

namespace {

// The parent stores both playlists under these ids and the child waits for rows by the same ids.
// The first is the one the cold start must show, the second is the target of the switch.
constexpr const char* kPlaylistA = "XC_a0a0a0a0";
constexpr const char* kPlaylistB = "XC_b1b1b1b1";

// Blocks the calling thread without running its event loop, so the future has to be completed by
// work on another thread.
template <typename T>
T wait(QFuture<T> f) {
    f.waitForFinished();
    return f.result();
}
void wait(QFuture<void> f) { f.waitForFinished(); }

// Resident memory of this process, taken from the VmRSS line, which the kernel gives in kB:
// "VmRSS: 204800 kB" is cut to "204800" and divided by 1024, giving 200 MB. Gives 0 when the file
// can't be opened or has no such line.
double rssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

PlaylistInfo playlist(const QString& id, const QString& name) {
    PlaylistInfo p;
    p.id = id;
    p.name = name;
    p.providerData.url = QStringLiteral("http://127.0.0.1:9?username=u&password=p");
    // Stamped as refreshed just now with a 24-hour interval, so by these figures no refresh falls
    // due while the benchmark runs.
    p.refreshPreferences.lastRefresh = QDateTime::currentMSecsSinceEpoch();
    p.refreshPreferences.interval = std::chrono::hours(24);
    return p;
}

// Makes count titles with ids from 1, dealt out to the categories in turn. For movies
// firstCategory is 1000, so i = 45 with 20 categories lands in 1000 + 45 % 20 = 1005, an id
// storeCatalogue has to have created. The dates rise by one millisecond per title, so no two are
// equal and the last title is the newest.
template <typename T>
QList<T> vods(const QString& playlistId, qsizetype count, qsizetype categories, qsizetype firstCategory) {
    QList<T> out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        T v;
        v.identifier = ContentId{playlistId, IntExternalId{i + 1}};
        v.name.raw = QStringLiteral("Title number %1 (2020)").arg(i);
        v.categories = {ContentId{playlistId, IntExternalId{firstCategory + i % categories}}};
        v.lastModificationDate = 1'700'000'000'000 + i;
        v.visual.cover = QStringLiteral("http://127.0.0.1:9/c/%1.jpg").arg(i);
        v.ratingOnTen = 7.0;
        out.append(v);
    }
    return out;
}

// One playlist's catalogue: categories of each kind, channels, movies and series.
void storeCatalogue(const QString& id, qsizetype channels, qsizetype movies, qsizetype series) {
    constexpr qsizetype kPerKind = 20;
    QList<Category> categories;
    for (int type = 0; type < 3; ++type)
        for (qsizetype i = 0; i < kPerKind; ++i) {
            Category c;
            c.type = CategoryType(type);
            // Each kind has its own range of ids: 0-19, 1000-1019 and 2000-2019. The firstCategory
            // values passed to vods below must match these ranges, and more than 1000 categories
            // per kind would make them overlap.
            c.id = ContentId{id, IntExternalId{type * 1000 + i}};
            c.name = QStringLiteral("Category %1-%2").arg(type).arg(i);
            c.num = i;
            categories << c;
        }
    wait(RealmCategoryRepository().saveAll(categories));
    QList<Channel> live;
    live.reserve(channels);
    for (qsizetype i = 0; i < channels; ++i) {
        Channel c;
        c.id = ContentId{id, IntExternalId{i + 1}};
        c.name = QStringLiteral("Channel %1 HD").arg(i);
        c.categories = {ContentId{id, IntExternalId{i % kPerKind}}};
        c.icon = QStringLiteral("http://127.0.0.1:9/l/%1.png").arg(i);
        c.num = i;
        c.addDate = 1'700'000'000'000 + i;
        live << c;
    }
    wait(RealmChannelRepository().saveAll(live));
    wait(RealmMovieRepository().saveAll(vods<Movie>(id, movies, kPerKind, 1000)));
    wait(RealmSeriesRepository().saveAll(vods<Series>(id, series, kPerKind, 2000)));
}

// The measured process. It opens the directory the parent filled and reports on standard output,
// one "name value" line per event, which spawn reads. With bare it ends after its first frame;
// otherwise it goes on through the switch.
int runChild(const QString& dir, bool bare) {
    overrideApplicationDirectory(dir + QStringLiteral("/app"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QString prefs = dir + QStringLiteral("/prefs.ini");
    QQmlApplicationEngine engine;
    setUpQmlEngine(engine);
    QQuickWindow* window = nullptr;
    // Flushed on each line because standard output to a pipe is buffered, and the parent takes the
    // time of the frame from the moment the line arrives.
    auto report = [](const char* what, double value) {
        std::printf("%s %.3f\n", what, value);
        std::fflush(stdout);
    };
    if (bare) {
        engine.loadData("import QtQuick\nWindow { width: 1280; height: 720; visible: true; Rectangle { anchors.fill: parent; color: \"black\" } }");
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        // The first swapped frame ends the bare run, so it reports neither memory nor a switch.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            report("frame", 0);
            QCoreApplication::exit(0);
        });
        return QGuiApplication::exec();
    }
    // Built on the same preferences file the parent wrote. The loop below keeps delivering this
    // thread's events until registration is done, and the home state can be fetched only after
    // that.
    auto registered = registerServices(true, ServicesDeps{[prefs] { return std::make_shared<PreferencesStore>(prefs); }, BuildSettings{}});
    while (!registered.isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    AppRoot::Deps setup;
    setup.providers.homeState = serviceLocator().get<HomeState>();
    setup.preferredLanguages = QStringList{QStringLiteral("en")};
    AppRoot::install(std::move(setup));
    installHomeFrame(nullptr, serviceLocator()); // no player: the live-TV section is not opened
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import Vireo.App.Root
        ApplicationWindow {
            width: 1280; height: 720; visible: true
            MainApp { anchors.fill: parent }
        })");
    window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    // A plain pointer to an object the service locator holds, so nothing may use it after the
    // reset at the end of this function.
    auto* home = dynamic_cast<HomeStateImpl*>(serviceLocator().get<HomeState>().get());
    // Filled: the current playlist's rows are there (channels, the merged movie and series rows).
    auto filled = [home](const QString& id) {
        return home->currentPlaylistId() == id && !home->channelRows().isEmpty() && !home->movies().recent.isEmpty() &&
               !home->series().recent.isEmpty();
    };
    // A phase ends at the frame after the one in which the rows were complete, so that the rows'
    // views made in reaction to the last change are on screen.
    enum { Starting, StartDrawn, Switching, SwitchDrawn, Done } phase = Starting;
    // Stays invalid until the switch is asked for, so isValid() separates the pause before the
    // switch from the switch itself.
    QElapsedTimer switchTimer;
    bool pendingFrame = false;
    // The explicit update asks for a frame even if the change alters nothing visible; without it
    // the check in the frameSwapped handler might not run again.
    QObject::connect(home, &HomeState::changed, window, [&] { pendingFrame = true; window->update(); });
    // After the switch: every list of the new playlist has been applied (four of each kind).
    int switchedLists = 0;
    for (auto signal : {&HomeStateImpl::categoriesChanged, &HomeStateImpl::channelRowsChanged,
                        &HomeStateImpl::movieListsChanged, &HomeStateImpl::seriesListsChanged})
        QObject::connect(home, signal, window, [&] {
            // Counted because filled() looks only at the current id and at whether the lists are
            // non-empty. It can't tell rows left from the first playlist from those of the second.
            if (phase == Switching && switchTimer.isValid()) ++switchedLists;
        });
    // With a threaded render loop this signal comes from the render thread. Passing window as
    // context makes the handler run on the window's thread, the one that also changes the phase
    // and the flags.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (phase == StartDrawn) {
            phase = Switching;
            report("frame", 0);
            report("rss", rssMb());
            // The pause keeps work left over from the start out of the switch time. The flag is
            // cleared right before the clock starts, so a change from before the switch can't
            // count as its result.
            QTimer::singleShot(200, window, [&] {
                pendingFrame = false;
                switchTimer.start();
                home->selectPlaylistById(QString::fromLatin1(kPlaylistB));
            });
            return;
        }
        if (phase == SwitchDrawn) {
            phase = Done;
            report("switch", double(switchTimer.nsecsElapsed()) / 1e6);
            QCoreApplication::exit(0);
            return;
        }
        if (!pendingFrame) return;
        // The rows are complete but perhaps not yet drawn, so this only moves the phase on and
        // requests one more frame. That next frame makes the report.
        if (phase == Starting && filled(QString::fromLatin1(kPlaylistA))) {
            phase = StartDrawn;
            window->update();
        } else if (phase == Switching && switchTimer.isValid() && switchedLists >= 10 && filled(QString::fromLatin1(kPlaylistB))) {
            phase = SwitchDrawn;
            window->update();
        }
    });
    // Ends a child that never gets its rows. The figures it did not report keep their starting
    // values in ChildRun, and main then returns 1.
    QTimer::singleShot(60000, [] { QCoreApplication::exit(2); });
    const int code = QGuiApplication::exec();
    // The views go before the services they read.
    qDeleteAll(engine.rootObjects());
    serviceLocator().reset();
    return code;
}

// A time of -1 means the child never reported that event; the bare run leaves switchMs and rss
// untouched.
struct ChildRun {
    double firstFrameMs = -1;
    double rss = 0;
    double switchMs = -1;
};

// Runs this same program as a child and collects its lines. The clock starts before the process
// does, so the first frame time includes creating and loading it.
ChildRun spawn(const QString& program, const QString& dir, bool bare) {
    ChildRun run;
    QProcess child;
    // Only standard output is captured for the figures; the child's error messages go straight to
    // the parent's own error stream.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    child.start(program, {QStringLiteral("--child"), dir, bare ? QStringLiteral("bare") : QStringLiteral("home")});
    while (child.state() != QProcess::NotRunning || child.canReadLine()) {
        // A wait of at most 100 ms, after which the state is checked again, so a child that exits
        // silently ends the loop.
        if (!child.canReadLine() && !child.waitForReadyRead(100)) {
            if (child.state() == QProcess::NotRunning) break;
            continue;
        }
        while (child.canReadLine()) {
            const QList<QByteArray> parts = child.readLine().trimmed().split(' ');
            if (parts.size() < 2) continue;
            // The number sent with "frame" is ignored: the child can't know when it was launched,
            // so the parent's clock is read here. The switch time is measured inside the child and
            // taken as sent.
            if (parts[0] == "frame") run.firstFrameMs = double(t.nsecsElapsed()) / 1e6;
            else if (parts[0] == "rss") run.rss = parts[1].toDouble();
            else if (parts[0] == "switch") run.switchMs = parts[1].toDouble();
        }
    }
    child.waitForFinished(60000);
    return run;
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before the first window is made. Children pass through main too, so the bare and
    // the home run draw with the same graphics API.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vireo"));
    const QStringList args = app.arguments();
    // Children are told apart by their arguments: "--child", the data directory, then "bare" or
    // "home", which with the program name makes four.
    if (args.size() >= 4 && args[1] == QLatin1String("--child")) return runChild(args[2], args[3] == QLatin1String("bare"));

    const bool quick = args.contains(QStringLiteral("--quick"));
    const qsizetype scale = quick ? 10 : 1;
    QTemporaryDir dir;
    overrideApplicationDirectory(dir.path() + QStringLiteral("/app"));
    QElapsedTimer setupTimer;
    setupTimer.start();
    {
        // The holder lives only in this block, so it is gone before a child opens the store in the
        // same directory.
        RealmHolder holder;
        holder.open();
        RealmPlaylistRepository playlists;
        wait(playlists.save(QString::fromLatin1(kPlaylistA), CreatePlaylist{playlist(QString::fromLatin1(kPlaylistA), QStringLiteral("Big"))}));
        wait(playlists.save(QString::fromLatin1(kPlaylistB), CreatePlaylist{playlist(QString::fromLatin1(kPlaylistB), QStringLiteral("Small"))}));
        storeCatalogue(QString::fromLatin1(kPlaylistA), 60'000 / scale, 20'000 / scale, 20'000 / scale);
        storeCatalogue(QString::fromLatin1(kPlaylistB), 6'000 / scale, 2'000 / scale, 2'000 / scale);
    }
    PreferencesStore prefs(dir.path() + QStringLiteral("/prefs.ini"));
    // The child's first phase ends only when the big playlist is current and filled, so the stored
    // selection has to name that playlist.
    wait(prefs.setString(QStringLiteral("latestSelectedPlaylistInHome"), QString::fromLatin1(kPlaylistA)));
    std::printf("setup_ms: %.0f\n", double(setupTimer.elapsed()));

    const QString program = QCoreApplication::applicationFilePath();
    const ChildRun bare = spawn(program, dir.path(), true);
    const ChildRun home = spawn(program, dir.path(), false);
    // Counts the big playlist alone: 100,000 items, or 10,000 with --quick.
    std::printf("items: %lld\n", static_cast<long long>((60'000 + 20'000 + 20'000) / scale));
    std::printf("bare_first_frame_ms: %.1f\n", bare.firstFrameMs);
    std::printf("home_first_frame_ms: %.1f\n", home.firstFrameMs);
    std::printf("rss_mb: %.1f\n", home.rss);
    std::printf("switch_ms: %.1f\n", home.switchMs);
    // Home time over bare time, so 900 ms against 300 ms prints 3.00. It prints 0.00 when the bare
    // run reported no frame, which avoids dividing by the -1 marker.
    std::printf("ratio: %.2f\n", bare.firstFrameMs > 0 ? home.firstFrameMs / bare.firstFrameMs : 0.0);
    return home.firstFrameMs > 0 && home.switchMs >= 0 ? 0 : 1;
}
