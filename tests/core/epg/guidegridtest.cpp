/*
 * Checks the programme guide grid in two steps. layOutEpgGrid is tested on its own with fixed
 * times: it finds one window for all channels and fills each row with programmes and placeholders.
 * The GuideGridStore test then goes through the repository and the service, with rows in a real
 * guide store and a channel service that gives a canned answer. buildGrid takes the channels from
 * that answer and lays out the programmes stored for them.
 */
#include "core/channels/channelservice.h"
#include "core/epg/epgprograms.h"
#include "core/epg/epgservice.h"
#include "core/paths.h"
#include "core/registry/servicelocator.h"
#include "core/store/classes.h"
#include "core/store/realmholder.h"
#include "core/store/storefiles.h"
#include "tests/testsupport.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace std::chrono;

namespace {

constexpr qint64 kMin = 60 * 1000;

// A day of March 2024 in UTC, so results do not depend on the time zone of the machine.
qint64 utc(int d, int h, int m, int s = 0) {
    return QDateTime(QDate(2024, 3, d), QTime(h, m, s), Qt::UTC).toMSecsSinceEpoch();
}

EpgProgram prog(const QString& title, qint64 start, qint64 end) {
    EpgProgram p;
    p.epgId = QStringLiteral("k");
    p.title = title;
    p.start = start;
    p.end = end;
    return p;
}

Channel channel(const QString& playlist, qint64 id, std::optional<QString> epgName) {
    Channel c;
    c.id = ContentId{playlist, IntExternalId{id}};
    c.name = QStringLiteral("Ch %1").arg(id);
    c.epgName = std::move(epgName);
    return c;
}

EpgProgram gap(qint64 start, qint64 end) {
    return epgPlaceholder(start, end, QStringLiteral("k"), QStringLiteral("No program found"));
}
// The layout gets its placeholders from outside through this callback, which is given the bounds
// of the gap and the channel's key.
const PlaceholderFactory kGap = [](qint64 s, qint64 e, const QString& key) {
    return epgPlaceholder(s, e, key, QStringLiteral("No program found"));
};

// "title start-end" per item, times as HH:mm:ss.
QStringList shape(const QList<EpgProgram>& list) {
    QStringList out;
    for (const auto& p : list)
        out << QStringLiteral("%1 %2-%3")
                   .arg(p.title.value_or("?"),
                        QDateTime::fromMSecsSinceEpoch(p.start, Qt::UTC).toString("HH:mm:ss"),
                        QDateTime::fromMSecsSinceEpoch(p.end, Qt::UTC).toString("HH:mm:ss"));
    return out;
}

} // namespace

TEST(GuideGridLayout, WindowAndRowsFollowTheRules) {
    const QString none = QStringLiteral("No program found");
    // With nothing stored, the window is two hours either side of now. Programmes can widen it,
    // and as soon as there are any the start goes back to a quarter of an hour with the seconds
    // kept: 10:34:56 becomes 10:30:56, 18:07 becomes 18:00. The end is not aligned; 14:34:56
    // stays.
    const struct {
        const char* name;
        qint64 now;
        QList<EpgProgram> programmes;
        // The third case spans two days: the old programme moves the start to the 1st at 18:00,
        // the late one moves the end to the 3rd at 23:00.
        qint64 start, end;
        // Times of day only, so the placeholder from 19:00 to 20:00 in the third case is really 49
        // hours long. A programme that runs into the next one ends where that starts and gets + 1
        // in its title: B, 20:30 to 21:10, is cut at 21:00. The rest of a longer programme does
        // not return after the one inside it: Long stops at 19:10, and 19:30 to 20:00 is a
        // placeholder.
        QStringList row;
    } cases[] = {
        {"nothing stored: now ± 2 h, not aligned", utc(1, 12, 34, 56), {}, utc(1, 10, 34, 56), utc(1, 14, 34, 56),
         {none + " 10:34:56-14:34:56"}},
        {"inside the window: aligned with the seconds kept", utc(1, 12, 34, 56),
         {prog("A", utc(1, 12, 0), utc(1, 13, 0))}, utc(1, 10, 30, 56), utc(1, 14, 34, 56),
         {none + " 10:30:56-12:00:00", "A 12:00:00-13:00:00", none + " 13:00:00-14:34:56"}},
        {"earlier start and later end widen the window", utc(3, 12, 0),
         {prog("Old", utc(1, 18, 7), utc(1, 19, 0)), prog("Late", utc(3, 20, 0), utc(3, 23, 0))}, utc(1, 18, 0),
         utc(3, 23, 0), {none + " 18:00:00-18:07:00", "Old 18:07:00-19:00:00", none + " 19:00:00-20:00:00",
                         "Late 20:00:00-23:00:00"}},
        {"gap filled, overlap cut with + 1", utc(1, 21, 0),
         {prog("A", utc(1, 19, 0), utc(1, 20, 0)), prog("B", utc(1, 20, 30), utc(1, 21, 10)),
          prog("C", utc(1, 21, 0), utc(1, 23, 0))},
         utc(1, 19, 0), utc(1, 23, 0),
         {"A 19:00:00-20:00:00", none + " 20:00:00-20:30:00", "B + 1 20:30:00-21:00:00", "C 21:00:00-23:00:00"}},
        {"a programme inside a longer one cuts it there", utc(1, 21, 0),
         {prog("Long", utc(1, 19, 0), utc(1, 23, 0)), prog("In", utc(1, 19, 10), utc(1, 19, 30)),
          prog("After", utc(1, 20, 0), utc(1, 21, 0)), prog("Next", utc(1, 23, 0), utc(1, 23, 30))},
         utc(1, 19, 0), utc(1, 23, 30),
         {"Long + 1 19:00:00-19:10:00", "In 19:10:00-19:30:00", none + " 19:30:00-20:00:00", "After 20:00:00-21:00:00",
          none + " 21:00:00-23:00:00", "Next 23:00:00-23:30:00"}},
    };
    for (const auto& c : cases) {
        const EpgGrid grid = layOutEpgGrid({channel("XC_a", 1, "k")}, {c.programmes}, c.now, kGap);
        EXPECT_EQ(grid.start, c.start) << c.name;
        EXPECT_EQ(grid.end, c.end) << c.name;
        ASSERT_EQ(grid.programmes.size(), 1) << c.name;
        EXPECT_EQ(shape(grid.programmes[0].programmes), c.row) << c.name;
    }
}

TEST(GuideGridLayout, EveryRowCoversTheCommonWindow) {
    const qint64 now = utc(1, 12, 0);
    const QList<Channel> channels{channel("XC_a", 1, "k"), channel("XC_a", 2, std::nullopt), channel("XC_a", 3, "k")};
    // Channel 1 sets the start and channel 3 the end for all rows: 9:20 goes back to 9:15, before
    // the 10:00 of now less two hours, and 16:00 lies after 14:00.
    const EpgGrid grid = layOutEpgGrid(channels,
                                       {{prog("Early", utc(1, 9, 20), utc(1, 10, 0))}, {},
                                        {prog("Late", utc(1, 13, 0), utc(1, 16, 0))}},
                                       now, kGap);
    EXPECT_EQ(grid.start, utc(1, 9, 15));
    EXPECT_EQ(grid.end, utc(1, 16, 0));
    ASSERT_EQ(grid.programmes.size(), 3);
    // The rule for each row: it begins and ends with the window, and each item starts where the
    // one before it ended, with no hole or overlap.
    for (const EpgGridRow& row : grid.programmes) {
        EXPECT_EQ(row.programmes.first().start, grid.start) << row.channel.name.toStdString();
        EXPECT_EQ(row.programmes.last().end, grid.end) << row.channel.name.toStdString();
        for (qsizetype i = 1; i < row.programmes.size(); ++i)
            EXPECT_EQ(row.programmes[i].start, row.programmes[i - 1].end) << row.channel.name.toStdString();
    }
    EXPECT_EQ(grid.programmes[1].channel, channels[1]);
    // A channel without programmes gets a single placeholder over the whole window.
    EXPECT_EQ(grid.programmes[1].programmes, QList<EpgProgram>{[&] {
                  EpgProgram p = gap(grid.start, grid.end);
                  p.epgId = QString(); // no guide name: the empty key
                  return p;
              }()});
}

namespace {

// Answers channels() with whatever answer holds, for any filter. The other calls give a failure,
// so an unexpected use shows up instead of passing as an empty list.
struct FixedChannels : ChannelService {
    Result<QList<Channel>> answer = Success(QList<Channel>());
    FutureResult<QList<Channel>> channels(const ChannelFilter&, bool) override { return QtFuture::makeReadyFuture(answer); }
    FutureResult<QList<ChannelFilter>> liveFilters(const std::optional<QString>&) override { return unused<QList<ChannelFilter>>(); }
    FutureResult<QList<Channel>> search(qint64, const QString&) override { return unused<QList<Channel>>(); }
    FutureResult<Channel> updateUserData(const ContentId&, const UserDataChange&) override { return unused<Channel>(); }
    FutureResult<ChannelGroup> updateGroup(const GroupChange&) override { return unused<ChannelGroup>(); }
    FutureResult<QList<Channel>> fetchFromProvider(const PlaylistInfo&) override { return unused<QList<Channel>>(); }
    FutureResult<qint64> storeAll(const QList<Channel>&) override { return unused<qint64>(); }
    template <typename T>
    static FutureResult<T> unused() { return QtFuture::makeReadyFuture(Failure<T>(AppError(QStringLiteral("not used")))); }
};

class GuideGridStore : public ::testing::Test {
protected:
    void SetUp() override {
        overrideApplicationDirectory(dir.path() + QStringLiteral("/appdir"));
        holder = std::make_shared<RealmHolder>();
        Realm& data = holder->realm();
        data.write([](Realm& r) {
            // XC_a and XC_b each have their own source, XC_c has none.
            for (const auto& [id, source] : {std::pair<QString, std::optional<QString>>{"XC_a", "srcA"},
                                             {"XC_b", "srcB"}, {"XC_c", std::nullopt}}) {
                RealmPlaylist p;
                p.id = id;
                p.refresh_preferences = RealmRefreshPreferences{};
                p.epg_source = source;
                r.add(p);
            }
            r.add(RealmEpgSource{"srcA", "A", "http://a", "XC_a", 5, 24, 0, 0});
            r.add(RealmEpgSource{"srcB", "B", "http://b", "XC_b", 5, 24, 60, 0}); // shown an hour later
        });
    }
    void TearDown() override {
        holder.reset();
        overrideApplicationDirectory(std::nullopt);
    }
    // Guide rows go into a store of their own, apart from the holder's. It is closed after the
    // write, before the repository reads.
    static void storeGuide(const QList<RealmEpg>& rows) {
        auto guide = openEpgStore();
        guide->write([&](Realm& r) { storeAllWithUpdate(r, rows); });
        guide->close();
    }
    QTemporaryDir dir;
    std::shared_ptr<RealmHolder> holder;
    // Members are built before SetUp changes the directory, so a store opened in one of their
    // constructors would not be in the temporary folder.
    std::shared_ptr<EpgRepository> repository = std::make_shared<RealmEpgRepository>();
    std::shared_ptr<FixedChannels> channels = std::make_shared<FixedChannels>();
    EpgSourceServiceImpl service{{repository, channels,
                                  std::make_shared<CallbackGuideTexts>([] { return QStringLiteral("No program found"); })}};
};

} // namespace

TEST_F(GuideGridStore, ProgrammesComeFromEachPlaylistsOwnSource) {
    // The start of the current hour, as buildGrid is given no time and the programmes have to lie
    // near now: whole-number division cuts 10:25 to 10:00.
    const qint64 h = QDateTime::currentSecsSinceEpoch() / 3600 * 3600;
    // Row 1 is stored before the earlier row 2, so order by start is visible. Row 3 has the same
    // key in another source, row 4 another key in the same source, and row 5 a source that no
    // playlist uses.
    storeGuide({RealmEpg{1, "srcA", "news", h, h + 1800, "A news", "", {}},
                RealmEpg{2, "srcA", "news", h - 3600, h, "A earlier", "", {}},
                RealmEpg{3, "srcB", "news", h, h + 3600, "B news", "", {}},
                RealmEpg{4, "srcA", "other", h, h + 60, "Other key", "", {}},
                RealmEpg{5, "srcX", "news", h, h + 60, "Unlinked source", "", {}}});
    // Channels 3 to 6 must find nothing, each for its own reason: no source, no guide name, a
    // blank one, one without rows.
    const QList<Channel> list{channel("XC_a", 1, "news"), channel("XC_b", 2, "news"), channel("XC_c", 3, "news"),
                              channel("XC_a", 4, std::nullopt), channel("XC_a", 5, "  "), channel("XC_a", 6, "gone"),
                              channel("XC_a", 7, "news")}; // the list of channel 1 asked for again
    auto found = repository->findProgrammes(list);
    ASSERT_TRUE(test::waitFor(found));
    const QList<QList<EpgProgram>> rows = found.result();
    ASSERT_EQ(rows.size(), 7);
    ASSERT_EQ(rows[0].size(), 2);
    EXPECT_EQ(rows[0][0].title, "A earlier"); // by start
    EXPECT_EQ(rows[0][1].title, "A news");
    ASSERT_EQ(rows[1].size(), 1);
    EXPECT_EQ(rows[1][0].title, "B news");
    EXPECT_EQ(rows[1][0].start, (h + 3600) * 1000); // the source's offset
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(rows[i].isEmpty()) << i;
    // A repeated key gets the full list again; it is not used up by the first channel.
    EXPECT_EQ(rows[6], rows[0]);

    channels->answer = Success(list);
    auto built = service.buildGrid(SpecialChannelList{Kind::favorites});
    ASSERT_TRUE(test::waitFor(built));
    ASSERT_TRUE(built.result().isSuccess()) << built.result().toString().toStdString();
    const EpgGrid g = built.result().value();
    ASSERT_EQ(g.programmes.size(), 7);
    EXPECT_EQ(g.programmes[0].channel, list[0]);
    EXPECT_EQ(g.programmes[6].programmes, g.programmes[0].programmes);
    // Index 0 is the placeholder before it. At 10:25 the window starts at 8:15 (8:25 taken back to
    // the quarter), while this programme starts at 9:00.
    EXPECT_EQ(g.programmes[0].programmes[1].title, "A earlier");
    for (const EpgGridRow& row : g.programmes) {
        EXPECT_EQ(row.programmes.first().start, g.start);
        EXPECT_EQ(row.programmes.last().end, g.end);
    }
    EXPECT_EQ(g.programmes[2].programmes.size(), 1); // no source: one placeholder
    EXPECT_EQ(g.programmes[2].programmes[0].title, "No program found");

    // A failure to get the channels is passed on with its message instead of giving an empty grid.
    channels->answer = Failure<QList<Channel>>(AppError(QStringLiteral("store closed")));
    auto failed = service.buildGrid(SpecialChannelList{Kind::favorites});
    ASSERT_TRUE(test::waitFor(failed));
    ASSERT_TRUE(failed.result().isFailure());
    EXPECT_EQ(failed.result().error().message(), "store closed");
}
