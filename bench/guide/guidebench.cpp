// The guide and the live-TV list at realistic sizes, each against the raw cost of the same work:
//   grid_ms      EpgService::buildGrid of 500 channels over a 1,000,000-programme guide, beside the
//                bare SQLite read of the same rows (raw_grid_read_ms)
//   on_air_ms    the now-playing read of 2,000 channels (with overlapping programmes), beside a
//                bare indexed probe per channel (raw_on_air_ms)
//   list_first_frame_ms, list_scroll_max_frame_ms
//                the live-TV screen from the tap on a filter of 20,000 channels to the first frame
//                showing them (list_items_in_ms: until the controller holds them), then the list
//                scrolled end to end a page per frame
//   guide_scroll_max_frame_ms
//                the guide of 500 channels × 7 days scrolled across a whole day
// Frames are timed from the window's frame swaps, rendered in software (run under Xvfb).
//   vireo_bench_guide [--quick]
#include "bench/benchsupport.h"
#include "core/categories/categoryservice.h"
#include "core/channels/channelrepository.h"
#include "core/channels/channelservice.h"
#include "core/channels/nowplayingcache.h"
#include "core/epg/epgprograms.h"
#include "core/epg/epgservice.h"
#include "core/home/homestate.h"
#include "core/paths.h"
#include "core/store/classes.h"
#include "core/store/realmholder.h"
#include "core/store/storefiles.h"
#include "player/guide/epgguideviewmodel.h"
#include "player/livetv/livetvscreenviewmodel.h"
#include "sources/nowplaying/watchepgworker.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

using namespace vireo;
using namespace vireo::bench;

namespace {

// A channel list that is given (the grid's subject is the guide read, not the channel query).
struct GivenChannels : ChannelService {
    QList<Channel> list;
    // Ignores the filter and answers at once, so the time of buildGrid() holds no channel query.
    FutureResult<QList<Channel>> channels(const ChannelFilter&, bool) override { return QtFuture::makeReadyFuture(Success(list)); }
    // The remaining operations answer with a ready failure, not with an empty success.
    FutureResult<QList<ChannelFilter>> liveFilters(const std::optional<QString>&) override { return none<QList<ChannelFilter>>(); }
    FutureResult<QList<Channel>> search(qint64, const QString&) override { return none<QList<Channel>>(); }
    FutureResult<Channel> updateUserData(const ContentId&, const UserDataChange&) override { return none<Channel>(); }
    FutureResult<ChannelGroup> updateGroup(const GroupChange&) override { return none<ChannelGroup>(); }
    FutureResult<QList<Channel>> fetchFromProvider(const PlaylistInfo&) override { return none<QList<Channel>>(); }
    FutureResult<qint64> storeAll(const QList<Channel>&) override { return none<qint64>(); }
    template <typename T>
    static FutureResult<T> none() { return QtFuture::makeReadyFuture(Failure<T>(AppError("not here"))); }
};

// A fixed home state: the setters drop what they are given, so the section stays liveTv.
struct Home : HomeState {
    HomeScreenEnum section() const override { return HomeScreenEnum::liveTv; }
    void setSection(HomeScreenEnum) override {}
    WindowSize windowSize() const override { return {}; }
    void setWindowSize(WindowSize) override {}
    Subject<qint64>& refreshTick() override { return tick; }
    Subject<CategoryType>& playbackChanged() override { return kinds[0]; }
    Subject<CategoryType>& favouritesChanged() override { return kinds[1]; }
    Subject<CategoryType>& visibilityChanged() override { return kinds[2]; }
    Subject<std::optional<PlaylistInfo>>& playlistChanged() override { return playlist; }
    Subject<qint64> tick;
    // One subject per kind of change: 0 playback, 1 favourites, 2 visibility.
    Subject<CategoryType> kinds[3];
    Subject<std::optional<PlaylistInfo>> playlist;
};

Channel channelOf(const QString& playlist, qint64 id, const QString& key) {
    Channel c;
    c.id = ContentId{playlist, IntExternalId{id}};
    c.name = QStringLiteral("Channel %1 HD").arg(id);
    // The link to the guide: it has to equal the epg_id of the rows that storeGuide() writes.
    c.epgName = key;
    return c;
}

// Programmes of `perChannel` × `lengthMin` minutes per key, the first starting `backMin` ago.
void storeGuide(Realm& guide, const QString& source, int channels, int perChannel, int lengthMin, qint64 nowS,
                int backMin, bool overlaps) {
    // Cuts to the whole minute: now = 1000 s and backMin = 10 give (16 - 10) * 60 = 360.
    const qint64 first = (nowS / 60 - backMin) * 60;
    const QString description = QStringLiteral("A programme of the generated guide, with a description of a usual length "
                                               "that runs over one line of the card.");
    // The first call writes at most 5,000 * 200 = 1,000,000 rows, so ids from 10,000,000 up cannot
    // meet its own. The scheme fits two calls per store, as a third would start at the same id as
    // the second.
    qint64 id = guide.objects<RealmEpg>(Query().limit(1)).isEmpty() ? 1 : 10'000'000;
    // One transaction holds all the channels, while the rows are gathered and handed over one
    // channel at a time, so the list in memory stays short.
    guide.write([&](Realm& r) {
        for (int c = 0; c < channels; ++c) {
            QList<RealmEpg> rows;
            rows.reserve(perChannel + 8);
            const QString key = QStringLiteral("ch%1.bench").arg(c);
            for (int p = 0; p < perChannel; ++p) {
                // The programmes lie back to back: each one starts at the second the one before it
                // ends.
                const qint64 start = first + qint64(p) * lengthMin * 60;
                rows.append(RealmEpg{id++, source, key, start, start + lengthMin * 60, QStringLiteral("Programme %1").arg(p),
                                     description, std::nullopt});
            }
            if (overlaps) // a long film that five later programmes overlap: exact on-air needs it
                rows.append(RealmEpg{id++, source, key, nowS - 3 * 3600 + 7, nowS + 3600, QStringLiteral("Long film"), description, std::nullopt});
            storeAllWithUpdate(r, rows);
        }
    });
}

// The bare read of the grid's rows: one prepared statement stepping every column.
double rawGridReadMs(const QString& path, const QString& source, const QStringList& keys) {
    sqlite3* db = nullptr;
    // A connection of its own, opened before the timer starts, so opening the file is not part of
    // the time.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    // json_each turns one bound text into the set of keys, so the statement stays the same for any
    // number of channels.
    sqlite3_prepare_v2(db, "SELECT source_id, epg_id, start_seconds_utc, end_seconds_utc, title, description, visual "
                           "FROM RealmEpg WHERE source_id = ?1 AND epg_id IN (SELECT value FROM json_each(?2)) "
                           "ORDER BY source_id, epg_id, start_seconds_utc", -1, &st, nullptr);
    const QByteArray src = source.toUtf8();
    // Builds a JSON array such as ["ch0.bench","ch10.bench"]. The keys go in unescaped, so they
    // must hold no quotes or backslashes.
    const QByteArray list = ("[\"" + keys.join("\",\"") + "\"]").toUtf8();
    // SQLITE_STATIC makes SQLite read the bytes in place: src and list have to live until the
    // statement is finalized.
    sqlite3_bind_text(st, 1, src.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, list.constData(), -1, SQLITE_STATIC);
    qint64 sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Asking for the size makes SQLite fetch each of the seven columns; stepping alone would
        // leave the values unread.
        for (int i = 0; i < 7; ++i) sum += sqlite3_column_bytes(st, i);
        sum += sqlite3_column_int64(st, 2);
    }
    sqlite3_finalize(st);
    // Preparing and finalizing the statement are inside the time, closing the connection is not.
    const double out = ms(t);
    sqlite3_close(db);
    return sum ? out : out;
}

// One indexed probe per key for the programme running at t.
double rawOnAirMs(const QString& path, const QString& source, int channels, qint64 t) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* st = nullptr;
    // Takes the latest start at or before t and does not look at the end, so the row may be a
    // programme that is already over. It measures what a probe costs, not which programme is on
    // air.
    sqlite3_prepare_v2(db, "SELECT rowid, title FROM RealmEpg WHERE source_id = ?1 AND epg_id = ?2 AND start_seconds_utc <= ?3 "
                           "ORDER BY start_seconds_utc DESC LIMIT 1", -1, &st, nullptr);
    const QByteArray src = source.toUtf8();
    for (int c = 0; c < channels; ++c) {
        const QByteArray key = QStringLiteral("ch%1.bench").arg(c).toUtf8();
        sqlite3_bind_text(st, 1, src.constData(), -1, SQLITE_STATIC);
        // key dies at the end of each pass while its binding lasts until the next one, so SQLite
        // takes a copy; src outlives the loop and needs none.
        sqlite3_bind_text(st, 2, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, t);
        while (sqlite3_step(st) == SQLITE_ROW) (void)sqlite3_column_bytes(st, 1);
        // A statement must be reset before new values can be bound; it stays prepared, so the SQL
        // is parsed once for all the channels.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const double out = ms(timer);
    sqlite3_close(db);
    return out;
}

// Frame-swap intervals while step() moves the view once per frame until it answers false.
double maxFrameMs(QQuickWindow& window, const std::function<bool()>& step) {
    QElapsedTimer t;
    double worst = 0;
    bool done = false;
    qint64 last = -1;
    auto conn = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const qint64 now = t.nsecsElapsed();
        // The first swap only sets the starting point; the wait from t.start() to it is not an
        // interval.
        if (last >= 0) worst = std::max(worst, (now - last) / 1e6);
        last = now;
        if (!step()) done = true;
        else window.update();
    });
    t.start();
    window.update();
    spin([&] { return done; });
    QObject::disconnect(conn);
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the first window exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const bool quick = app.arguments().contains("--quick");
    QTemporaryDir dir;
    // Comes before the stores are opened, so all of them are created in the temporary folder.
    overrideApplicationDirectory(dir.filePath("app"));
    // The services are handed what they need: the store's repositories, the texts and the fakes.
    auto holder = std::make_shared<RealmHolder>();
    auto guideStore = std::make_shared<RealmEpgRepository>();
    auto texts = std::make_shared<CallbackGuideTexts>([] { return QStringLiteral("No program found"); });
    auto home = std::make_shared<Home>();
    // The live filters of the current playlist list its categories.
    auto categories = std::make_shared<CategoryServiceImpl>(CategoryServiceImpl::Deps{std::make_shared<RealmCategoryRepository>(), home, {}});
    auto given = std::make_shared<GivenChannels>();

    // Read once: the guide is laid out around this instant and the on-air reads ask for the same
    // one, so the time spent on set-up does not shift the result.
    const qint64 nowS = QDateTime::currentSecsSinceEpoch();
    // The full run stores 5,000 * 200 = 1,000,000 programmes in the main guide, the quick one 500
    // * 200 = 100,000.
    const int guideChannels = quick ? 500 : 5000, perChannel = 200, gridChannels = 500;
    const int onAirChannels = 2000, listChannels = quick ? 2000 : 20000;
    std::printf("guide_programmes: %d\n", guideChannels * perChannel);

    Realm& data = holder->realm();
    // The channels built below carry the playlist id XC_big; these two rows tie that id to the
    // guide source "big", which storeGuide() fills next.
    data.write([&](Realm& r) {
        for (const auto& [id, source] : {std::pair<QString, QString>{"XC_big", "big"}}) {
            RealmPlaylist p;
            p.id = id;
            p.refresh_preferences = RealmRefreshPreferences{};
            p.epg_source = source;
            r.add(p);
            r.add(RealmEpgSource{source, source, "http://guide/" + source, id, 5, 24, 0, 0});
        }
    });
    {
        // 200 programmes of 50 minutes make 10,000 minutes, a little under 7 days, and starting
        // 5,000 minutes ago puts now in the middle. The store is closed again before the timed
        // reads open it.
        auto guide = openEpgStore();
        // 7 days of 50-minute programmes per channel, half of them past.
        storeGuide(*guide, "big", guideChannels, perChannel, 50, nowS, perChannel * 25, false);
        // The short programmes start 1,210 minutes ago and last 1,200, so the final one began 40
        // minutes ago and ended 10 minutes ago. Only the film, begun three hours ago, is still
        // running, although five programmes started after it.
        storeGuide(*guide, "air", onAirChannels, 40, 30, nowS, 40 * 30 + 10, true); // all over but the film
        guide->close();
    }

    // grid_ms
    for (int c = 0; c < gridChannels; ++c) given->list.append(channelOf("XC_big", c, QStringLiteral("ch%1.bench").arg(c * (guideChannels / gridChannels))));
    QStringList keys;
    // channelOf() always sets epgName, so it can be read without a check.
    for (const Channel& c : given->list) keys.append(*c.epgName);
    EpgSourceServiceImpl service({guideStore, given, texts});
    double grid = 1e9, raw = 1e9;
    qsizetype cells = 0;
    // The two reads take turns and the best of five counts for each, so both meet the file in a
    // similar cache state.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        // The list asked for does not matter here: GivenChannels answers any filter with its 500
        // channels.
        const Result<EpgGrid> built = await(service.buildGrid(SpecialChannelList{Kind::favorites}));
        grid = std::min(grid, ms(t));
        // Counted after the time is taken and started afresh in each run, so the printed number is
        // that of one grid and not of five.
        cells = 0;
        for (const auto& row : built.value().programmes) cells += row.programmes.size();
        raw = std::min(raw, rawGridReadMs(epgStoreConfig().path, "big", keys));
    }
    std::printf("grid_cells: %lld\n", static_cast<long long>(cells));
    print("grid_ms", grid);
    print("raw_grid_read_ms", raw);
    print("grid_ratio", grid / raw);

    // on_air_ms: a data store that links only the 2,000-channel source.
    {
        // Copies the settings of the data store but not its path, so the playlist and source
        // written above are not in this store.
        StoreConfig airConfig = dataStoreConfig();
        airConfig.path = dir.filePath("air-data.realm");
        auto airData = Realm::open(airConfig);
        airData->write([](Realm& r) {
            RealmPlaylist p;
            p.id = "XC_air";
            p.refresh_preferences = RealmRefreshPreferences{};
            p.epg_source = QStringLiteral("air");
            r.add(p);
            r.add(RealmEpgSource{"air", "air", "http://guide/air", "XC_air", 5, 24, 0, 0});
        });
        // The guide store is the one filled above, so the rows of "big" are in it as well and the
        // read has to pick out those of "air".
        auto guide = openEpgStore();
        double onAir = 1e9;
        qsizetype found = 0, longFilm = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            // The instant is passed in milliseconds, while the stored programmes count in seconds.
            const NowPlayingAnswer answer = readNowPlaying(*airData, *guide, nowS * 1000);
            onAir = std::min(onAir, ms(t));
            found = answer.programmes.value("air").size();
            longFilm = 0;
            // Counts the channels answered with the film. As nothing else is running at nowS, a
            // read that goes by the latest start alone would miss it.
            for (const EpgProgram& p : answer.programmes.value("air")) longFilm += p.title == "Long film";
        }
        // Probes the same 2,000 keys at the same instant as the read above.
        const double rawAir = rawOnAirMs(epgStoreConfig().path, "air", onAirChannels, nowS);
        std::printf("on_air_found: %lld of %d, the overlapping long film: %lld\n", static_cast<long long>(found),
                    onAirChannels, static_cast<long long>(longFilm));
        print("on_air_ms", onAir);
        print("raw_on_air_ms", rawAir);
        print("on_air_ratio", onAir / rawAir);
        airData->close();
        guide->close();
    }

    // The live-TV list of one big category, through the real channel service and store.
    const Category big = [] {
        Category c;
        c.id = ContentId{"XC_big", IntExternalId{9000}};
        c.name = "Everything";
        c.type = CategoryType::live;
        return c;
    }();
    {
        QList<Channel> list;
        for (int c = 0; c < listChannels; ++c) {
            // The keys wrap around, so each channel points at a guide key that exists: c = 5000
            // gets ch0 again in the full run. Both run sizes put four channels on each key.
            Channel ch = channelOf("XC_big", 100000 + c, QStringLiteral("ch%1.bench").arg(c % guideChannels));
            // Every channel is in the one category, so selecting it has to bring in exactly
            // listChannels items, the number the waits below look for.
            ch.categories = {big.id};
            ch.num = c;
            list.append(ch);
        }
        // Waits for the save, so the controller created below finds the channels stored.
        await(RealmChannelRepository().saveAll(list));
    }
    auto channels = std::make_shared<ChannelServiceImpl>(ChannelServiceImpl::Deps{
        std::make_shared<RealmChannelRepository>(std::nullopt, std::make_shared<NowPlayingCache>()), categories, home, {}, {}});
    LiveTvController controller(LiveTvController::Deps{
        channels, [](const ContentId&) { return QtFuture::makeReadyFuture(Success(QList<EpgProgram>())); }, home.get(),
        // A current playlist: without one the controller's first filter load clears the list it
        // races with.
        [] {
            PlaylistInfo p;
            p.id = QStringLiteral("XC_big");
            return std::optional<PlaylistInfo>(p);
        },
        "en", nullptr});
    bool filtersLoaded = false; // the first load, which selects a filter of its own, ends before the tap
    QObject::connect(&controller, &LiveTvController::filtersChanged, &controller, [&] { filtersLoaded = true; });
    GuideDeps guideDeps;
    // The guide works on the 500 given channels, while the list screen reads the stored ones
    // through the real service.
    guideDeps.guide = std::make_shared<EpgSourceServiceImpl>(EpgSourceServiceImpl::Deps{guideStore, given, texts});
    // Answers an empty list at once, so no guide read runs for a single channel while the list is
    // being timed.
    guideDeps.channelProgrammes = [](const ContentId&) { return QtFuture::makeReadyFuture(Success(QList<EpgProgram>())); };
    LiveTvScreenViewModel::Deps deps;
    deps.controller = &controller;
    deps.channels = channels;
    // Each request for a stream fails at once, so there is no address to play.
    deps.resolveStream = [](const Channel&) { return QtFuture::makeReadyFuture(Failure<QUrl>(AppError("no player"))); };
    deps.guide = guideDeps;
    LiveTvScreenViewModel screen(deps);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport Vireo.Player.LiveTv\n"
                      "ApplicationWindow { id: w; width: 1280; height: 720; visible: true\n"
                      "  required property LiveTvScreenViewModel viewModel\n"
                      "  LiveTvScreen { anchors.fill: parent; viewModel: w.viewModel } }",
                      QUrl(QStringLiteral("qrc:/bench/list.qml")));
    if (!component.isReady()) {
        std::fprintf(stderr, "the live-TV view did not load: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    // viewModel is a required property: it has to be given at creation, or no object is created.
    QScopedPointer<QObject> root(component.createWithInitialProperties({{"viewModel", QVariant::fromValue(&screen)}}));
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    // Both conditions matter: an unexposed window swaps no frames, and a filter load that is still
    // running could replace the list selected below.
    spin([&] { return window->isExposed() && filtersLoaded; });
    QElapsedTimer tap;
    bool shown = false;
    double firstFrame = 0;
    auto conn = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        // Only a swap that finds the full list in the controller counts, so frames drawn while the
        // channels load do not end the measurement.
        if (!shown && controller.items().size() == listChannels) {
            shown = true;
            firstFrame = ms(tap);
        }
    });
    double itemsAt = 0; // the channel load's share of the first frame
    auto probe = QObject::connect(&controller, &LiveTvController::itemsChanged, &controller, [&] {
        if (controller.items().size() == listChannels) itemsAt = ms(tap);
    });
    // Started right before the selection, so both the store read and the drawing are in the time.
    tap.start();
    controller.selectFilter(big);
    spin([&] {
        // spin() calls this between rounds of the event loop. If no redraw were pending when the
        // list arrives, no swap would follow and the wait would not end.
        if (!shown && controller.items().size() == listChannels) window->update(); // a frame after the list is in
        return shown;
    });
    // The lambda has done its work; left connected, it would run at each swap of the scroll below.
    QObject::disconnect(conn);
    print("list_first_frame_ms", firstFrame);
    print("list_items_in_ms", itemsAt);
    QObject::disconnect(probe);

    auto* list = root->findChild<QQuickItem*>("liveTvChannels");
    const double pageHeight = list->height();
    // The furthest position that still fills the view: the content height less one page.
    const double listMax = list->property("contentHeight").toDouble() - pageHeight;
    const double listScroll = maxFrameMs(*window, [&] {
        const double y = list->property("contentY").toDouble() + pageHeight;
        // With a page of 700 and listMax 1300, y goes 700, then 1400; that is stored as 1300 and,
        // being past listMax, ends the run.
        list->setProperty("contentY", std::min(y, listMax));
        return y < listMax;
    });
    print("list_scroll_max_frame_ms", listScroll);

    // The guide of 500 channels over 7 days, scrolled across one day, 40 px a frame.
    EpgGuideViewModel guideModel(guideDeps, SpecialChannelList{Kind::favorites});
    QQmlComponent guideComponent(&engine);
    guideComponent.setData("import QtQuick\nimport QtQuick.Controls\nimport Vireo.Player.Guide\n"
                           "ApplicationWindow { id: w; width: 1280; height: 720; visible: true\n"
                           "  required property EpgGuideViewModel viewModel\n"
                           "  EpgGuideView { anchors.fill: parent; viewModel: w.viewModel } }",
                           QUrl(QStringLiteral("qrc:/bench/guide.qml")));
    QScopedPointer<QObject> guideRoot(guideComponent.createWithInitialProperties({{"viewModel", QVariant::fromValue(&guideModel)}}));
    if (!guideRoot) {
        std::fprintf(stderr, "%s\n", qPrintable(guideComponent.errorString()));
        return 1;
    }
    auto* guideWindow = qobject_cast<QQuickWindow*>(guideRoot.get());
    // Waits for the guide's data as well as the window, so that loading is not timed as scrolling.
    spin([&] { return !guideModel.loading() && guideWindow->isExposed(); });
    // A day is 24 * 60 minutes at 4 px each, 5,760 px; steps of 40 px cover 10 minutes each and
    // cross it in 144.
    const double from = guideModel.scrollX(), day = 24 * 60 * 4.0;
    const double guideScroll = maxFrameMs(*guideWindow, [&] {
        const double x = guideModel.scrollX() + 40;
        guideModel.setScrollX(std::min(x, from + day));
        // Ends at the full day, or earlier when x comes within 1,000 px of the right end of the
        // content.
        return x < from + day && x < guideModel.contentWidth() - 1000;
    });
    print("guide_scroll_max_frame_ms", guideScroll);
    // The same value as grid_ratio, under the name the category and core values benchmarks also
    // print.
    print("ratio", grid / raw);

    // The windows go while screen and guideModel, which their QML reads, still exist. holder is
    // released before the directory override is lifted.
    root.reset();
    guideRoot.reset();
    holder.reset();
    overrideApplicationDirectory(std::nullopt);
    return 0;
}
