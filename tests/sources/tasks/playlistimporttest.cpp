#include "sources/tasks/playlistimport.h"

#include "core/store/fedwrite.h"
#include "core/store/storeworkers.h"
#include "tests/memorysupport.h"
#include "tests/sources/tasks/importtestsupport.h"

#include <QCoreApplication>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class PlaylistImportTest : public ImportFixture {
protected:
    PlaylistInfo playlistWith(bool live, bool movies, bool series, const QString& id = QStringLiteral("XC_1")) {
        PlaylistInfo p = playlistOnServer(id);
        p.refreshPreferences.live = live;
        p.refreshPreferences.movies = movies;
        p.refreshPreferences.series = series;
        return savePlaylist(p);
    }
    QFuture<void> import(const QString& id = QStringLiteral("XC_1")) {
        return runPlaylistImport(importDeps(), id, PlaylistImportOptions{PlaylistImportOptions::kPause, &clock});
    }
    // Advances the clock once the step's last line is logged.
    void passPauseAfter(const QString& doneLine) {
        ASSERT_TRUE(waitUntil([&] { return log.contains(doneLine); }, 20s)) << doneLine.toStdString();
        clock.advance(2499ms);
        QCoreApplication::processEvents();
    }
    QStringList infoLines() const {
        QStringList out;
        for (const auto& line : log.lines(LogLevel::Info))
            if (line.text.startsWith(QStringLiteral("Downloading"))) out << line.text;
        return out;
    }

    TestClock clock;
    LogCapture log;
};

TEST_F(PlaylistImportTest, AllKindsInOrderWithThePauseBetweenThem) {
    playlistWith(true, true, true);
    auto done = import();
    const QString label = QStringLiteral(" for playlist [Fake TV] (XC_1)");
    for (const char* kind : {"categories", "channels", "movies"}) {
        passPauseAfter(QStringLiteral("Downloading %1%2 is done ✅").arg(kind, label));
        // 2499 ms after the step: the next kind is not asked for yet.
        EXPECT_EQ(requestCount(QStringLiteral("get_live_streams")), kind == std::string("categories") ? 0 : 1);
        EXPECT_EQ(requestCount(QStringLiteral("get_series")), 0);
        clock.advance(1ms);
    }
    ASSERT_TRUE(waitFor(done, 20s));
    done.waitForFinished();
    EXPECT_EQ(infoLines(), (QStringList{
                               "Downloading categories" + label, "Downloading categories" + label + " is done ✅",
                               "Downloading channels" + label, "Downloading channels" + label + " is done ✅",
                               "Downloading movies" + label, "Downloading movies" + label + " is done ✅",
                               "Downloading series" + label, "Downloading series" + label + " is done ✅"}));
    EXPECT_TRUE(log.contains(QStringLiteral("Success, 20 items found")));
    EXPECT_EQ(storedCounts(), (StoredCounts{12, 20, 10, 6}));
    EXPECT_EQ(requestCount(QStringLiteral("get_live_streams")), 1);
}

TEST_F(PlaylistImportTest, TheFlagsChooseTheKinds) {
    struct Case {
        bool live, movies, series;
        QStringList asked, notAsked;
        StoredCounts stored;
        int pauses;
    };
    const QStringList cats{"get_live_categories", "get_vod_categories", "get_series_categories"};
    const QList<Case> cases{
        {false, false, false, cats, {"get_live_streams", "get_vod_streams", "get_series"}, {12, 0, 0, 0}, 0},
        {false, true, false, cats + QStringList{"get_vod_streams"}, {"get_live_streams", "get_series"}, {12, 0, 10, 0}, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pauses);
        const QString id = QStringLiteral("XC_%1").arg(++n);
        server.clearRequests();
        playlistWith(c.live, c.movies, c.series, id);
        const StoredCounts before = storedCounts();
        auto done = import(id);
        for (int i = 0; i < c.pauses; ++i) {
            ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() > 0; }, 20s));
            clock.advance(2500ms);
        }
        ASSERT_TRUE(waitFor(done, 20s));
        EXPECT_EQ(clock.pendingTimers(), 0);
        for (const auto& a : c.asked) EXPECT_EQ(requestCount(a), 1) << a.toStdString();
        for (const auto& a : c.notAsked) EXPECT_EQ(requestCount(a), 0) << a.toStdString();
        const StoredCounts after = storedCounts();
        EXPECT_EQ((StoredCounts{after.categories - before.categories, after.channels - before.channels,
                                after.movies - before.movies, after.series - before.series}),
                  c.stored);
    }
}

// Lets every pause pass at once.
class ImmediateImportTest : public ImportFixture {
protected:
    QFuture<void> import(const QString& id = QStringLiteral("XC_1")) {
        return runPlaylistImport(importDeps(), id, PlaylistImportOptions{0ms, &Clock::system()});
    }
    // Imports the catalogue once, then lets the provider clients take these limits; answers what
    // was stored.
    StoredCounts storedThenLimited(const AnswerLimits& limits) {
        savePlaylist(playlistOnServer());
        EXPECT_TRUE(waitFor(import(), 20s));
        const StoredCounts stored = storedCounts();
        serviceLocator().reset();
        registerImportServices(serviceLocator(), limits);
        return stored;
    }
};

TEST_F(ImmediateImportTest, AFailingKindEndsTheImportAndKeepsWhatWasStored) {
    savePlaylist(playlistOnServer());
    server.setResponse(QStringLiteral("get_series"), FakeResponse{500, "oops"});
    EXPECT_EQ(errorOf(import()), QStringLiteral("Invalid response code 500"));
    EXPECT_EQ(storedCounts(), (StoredCounts{12, 20, 10, 0}));

    // A re-import that fails at the channels loses nothing stored before.
    server.clearResponses();
    server.setResponse(QStringLiteral("get_live_streams"), FakeResponse{200, "{\"user_info\":{\"auth\":0}}"});
    server.clearRequests();
    EXPECT_NE(errorOf(import()), QStringLiteral("<no error>"));
    EXPECT_EQ(requestCount(QStringLiteral("get_vod_streams")), 0) << "later kinds do not run";
    EXPECT_EQ(storedCounts(), (StoredCounts{12, 20, 10, 0}));
}

// A list body that cannot be read fails the import at its kind with a clear error, and nothing of
// it is stored: not even the elements read before the fault.
TEST_F(ImmediateImportTest, ABadListBodyFailsTheImportAndStoresNothingOfIt) {
    savePlaylist(playlistOnServer());
    ASSERT_TRUE(waitFor(import(), 20s));
    const StoredCounts first = storedCounts();
    QByteArray many = "[";
    for (int i = 0; i < 12000; ++i) many += "{\"stream_id\":" + QByteArray::number(900000 + i) + ",\"category_id\":1,\"name\":\"New\"},";
    struct Case {
        const char* what;
        QString action;
        QByteArray body;
        QString error; // the start of it
    };
    const Case cases[] = {
        {"cut off", "get_live_streams", many + "{\"stream_id\":1", "FormatException"},
        {"a broken element at the end", "get_live_streams", many + "{\"stream_id\":}]", "FormatException"},
        {"not JSON", "get_vod_streams", "<html>Service unavailable</html>", "FormatException"},
        {"an error object", "get_series", R"({"user_info":{"auth":0}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearResponses();
        server.clearRequests();
        server.setResponse(c.action, FakeResponse{200, c.body});
        const QString error = errorOf(import());
        EXPECT_NE(error, QStringLiteral("<no error>"));
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        EXPECT_EQ(storedCounts(), first);
        if (c.action == QStringLiteral("get_live_streams")) EXPECT_EQ(requestCount(QStringLiteral("get_vod_streams")), 0);
    }
}

// Answers a real server address can give that no list can come from: one without end (an
// address that points at a live stream, or a list that never ends) and a large junk answer. Each
// fails the import at its kind with an error that names what went wrong, keeps the stored
// catalogue, and holds no more than the limit in memory meanwhile (the limits here are small,
// the real ones' figures are measured by hand).
TEST_F(ImmediateImportTest, EndlessAndJunkAnswersFailWithinTheirLimits) {
    AnswerLimits limits;
    limits.listAnswerBytes = 24 << 20;
    limits.objectAnswerBytes = 1 << 20;
    const StoredCounts first = storedThenLimited(limits);

    const QByteArray transportStream = QByteArray("\x47\x01\x00\x10", 4) + QByteArray(184, '\xA5');
    const QByteArray element = R"({"stream_id":7,"category_id":"1","name":"Again and again","stream_icon":"http://i/7.png"},)";
    // Junk is let go once it is known to be no list; a list's text is held to its limit (and a list
    // read whole, as the categories are, its records too). The growth counts the fake server in
    // this process too, which writes a whole answer at once.
    struct Case {
        const char* what;
        QString action;
        FakeResponse answer;
        QString error;
        long long growthLimit;
    };
    const QString junk = QStringLiteral("FormatException: invalid JSON (the answer is not a list of objects; unexpected text at byte 0)");
    const QString tooLarge = QStringLiteral("Answer too large: more than 24 MiB, the limit for a list answer");
    const long long cap = limits.listAnswerBytes;
    const Case cases[] = {
        {"an endless live stream", "get_live_streams", {200, {}, "video/mp2t", 0, transportStream}, junk, 3 * cap},
        {"an endless category list", "get_live_categories", {200, "[", "application/json", 0, R"({"category_id":"1","category_name":"x"},)"},
         tooLarge, 3 * cap},
        {"a large junk answer", "get_series", {200, transportStream.repeated((20 << 20) / transportStream.size())}, junk, 3 * cap},
        {"an endless answer that begins as a list", "get_live_streams",
         {200, R"([{"stream_id":1},)", "application/json", 0, transportStream},
         QStringLiteral("FormatException: invalid JSON (the answer is not a list of objects; unexpected text at byte 17)"), 3 * cap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearResponses();
        server.setResponse(c.action, c.answer);
        resetPeakResident();
        const long long before = residentBytes();
        EXPECT_EQ(errorOf(import()), c.error);
        EXPECT_LT(peakResidentBytes() - before, c.growthLimit) << "peak growth in bytes";
        EXPECT_LT(peakResidentBytes(), 1500LL << 20);
        EXPECT_EQ(storedCounts(), first);
    }
}

// A valid list without end fails at the list limit and keeps the stored catalogue, holding
// meanwhile its text (kept for a possible second reading) and no more than a few batches of its
// records: the rows read from it wait on disk, not in memory, for a list end that never comes.
TEST_F(ImmediateImportTest, AnEndlessListHoldsItsTextAndFewOfItsRows) {
    AnswerLimits limits;
    limits.listAnswerBytes = 64 << 20;
    const StoredCounts first = storedThenLimited(limits);

    // Small elements make many records per byte: held until the list's end, they took five to
    // seven times its text (440-540 MB here).
    const QByteArray element = R"({"stream_id":7,"category_id":"1","name":"Again and again","stream_icon":"http://i/7.png"},)";
    const long long cap = limits.listAnswerBytes;
    // Beside the text: the rows a feed keeps in memory, the batches being read and joined (a few
    // MB of text and their records), the buffers of the network, the store and the fake server,
    // and what the allocator keeps of memory freed meanwhile (the growth was 120-170 MB in all).
    const long long inFlight = kFedRowsHeld * 1024LL + (160 << 20);
    for (const char* action : {"get_live_streams", "get_vod_streams"}) {
        SCOPED_TRACE(action);
        server.clearResponses();
        server.setResponse(QString::fromLatin1(action), FakeResponse{200, "[", "application/json", 0, element});
        resetPeakResident();
        const long long before = residentBytes();
        EXPECT_EQ(errorOf(import()), QStringLiteral("Answer too large: more than 64 MiB, the limit for a list answer"));
        EXPECT_LT(peakResidentBytes() - before, cap + inFlight) << "peak growth in bytes";
        EXPECT_EQ(storedCounts(), first);
        EXPECT_EQ(openUnnamedFiles(StoreWorkers::pathOf(std::nullopt) + QStringLiteral(".staging-")), 0) << "its rows' spool is let go";
    }
}

// A list found to need reading again whole (its charset is not UTF-8) once the first batches are
// read (its store may have begun with them) is stored as the whole body reads, once.
TEST_F(ImmediateImportTest, AListReadAgainWholeIsStoredAsTheWholeBodyReads) {
    savePlaylist(playlistOnServer());
    QByteArray body = "[";
    for (int i = 0; i < 12000; ++i) body += "{\"stream_id\":" + QByteArray::number(900000 + i) + ",\"category_id\":1,\"name\":\"New\"},";
    body += "{\"stream_id\":1,\"category_id\":1,\"name\":\"T\xE9l\xE9\"}]";
    server.setResponse(QStringLiteral("get_live_streams"), FakeResponse{200, body, "application/json; charset=windows-1252"});
    EXPECT_EQ(errorOf(import()), QStringLiteral("<no error>"));
    EXPECT_EQ(storedCounts(), (StoredCounts{12, 12001, 10, 6}));
    auto named = RealmHolder::runInWorker([](Realm& r) {
        return r.count<RealmChannel>(Query().where(QStringLiteral("\"name\" = ?"), {QStringLiteral("T\u00e9l\u00e9")}));
    });
    ASSERT_TRUE(waitFor(named));
    EXPECT_EQ(named.result(), 1);
}

// The store of a list begins only once all of it has come in: while a slow download goes on,
// another write to the store (a favourite, say) does not wait for its end. The rows read
// meanwhile beyond those the feed holds in memory wait on disk, and the list is stored whole and
// in its order.
TEST_F(ImmediateImportTest, AListStillComingInHoldsUpNoOtherWrite) {
    savePlaylist(playlistOnServer());
    constexpr int kChannels = 3 * kFedRowsHeld;
    QByteArray body = "[";
    for (int i = 0; i < kChannels; ++i)
        body += "{\"stream_id\":" + QByteArray::number(900000 + i) + ",\"category_id\":" + QByteArray::number(1 + i % 3)
              + ",\"name\":\"New " + QByteArray::number(i) + "\"},";
    body.back() = ']';
    server.setResponse(QStringLiteral("get_live_streams"), FakeResponse{200, body, "application/json", true});
    QFuture<void> importing = import();
    // The first half has been sent and the rest is held until the other write is done.
    ASSERT_TRUE(waitUntil([&] { return server.heldAnswers() == 1; }));
    QFuture<int> write = StoreWorkers::write(std::nullopt, [](Realm&) { return 1; });
    ASSERT_TRUE(waitFor(write, 20s)) << "the other write waits for the list";
    EXPECT_FALSE(importing.isFinished());
    server.releaseHeld();
    EXPECT_EQ(errorOf(importing), QStringLiteral("<no error>"));
    EXPECT_EQ(storedCounts().channels, kChannels);
    EXPECT_EQ(openUnnamedFiles(StoreWorkers::pathOf(std::nullopt) + QStringLiteral(".staging-")), 0);
    auto stored = RealmHolder::runInWorker([](Realm& r) {
        QStringList out;
        r.forEachObject<RealmChannel>(Query(), [&](RealmChannel& c) {
            out << c.name.value_or(QString()) + QLatin1Char('/') + c.internal_categories.join(QLatin1Char(','));
        });
        return out;
    });
    ASSERT_TRUE(waitFor(stored, 20s));
    QStringList expected;
    for (int i = 0; i < kChannels; ++i) expected << QStringLiteral("New %1/XC_1#%2").arg(i).arg(1 + i % 3);
    EXPECT_EQ(stored.result(), expected);
}

TEST_F(ImmediateImportTest, WithoutPausesTheNextKindIsFetchedWhileTheOneBeforeIsStored) {
    LogCapture log;
    savePlaylist(playlistOnServer());
    ASSERT_TRUE(waitFor(import(), 20s));
    QStringList lines;
    for (const auto& line : log.lines(LogLevel::Info))
        if (line.text.startsWith(QStringLiteral("Downloading"))) lines << line.text;
    const QString label = QStringLiteral(" for playlist [Fake TV] (XC_1)");
    EXPECT_EQ(lines, (QStringList{
                         "Downloading categories" + label, "Downloading channels" + label,
                         "Downloading categories" + label + " is done ✅", "Downloading movies" + label,
                         "Downloading channels" + label + " is done ✅", "Downloading series" + label,
                         "Downloading movies" + label + " is done ✅", "Downloading series" + label + " is done ✅"}));
    EXPECT_EQ(storedCounts(), (StoredCounts{12, 20, 10, 6}));
}

TEST_F(ImmediateImportTest, AFailingCategoryDownloadAsksForNoChannel) {
    savePlaylist(playlistOnServer());
    server.setResponse(QStringLiteral("get_vod_categories"), FakeResponse{404, ""});
    EXPECT_EQ(errorOf(import()), QStringLiteral("Invalid response code 404"));
    EXPECT_EQ(requestCount(QStringLiteral("get_live_streams")), 0);
    EXPECT_EQ(storedCounts(), (StoredCounts{}));
}

TEST_F(ImmediateImportTest, AnUnknownPlaylistFailsAtTheStart) {
    const QString error = errorOf(import(QStringLiteral("XC_none")));
    EXPECT_NE(error, QStringLiteral("<no error>"));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ImmediateImportTest, ASecondImportKeepsItemsTheProviderDropped) {
    savePlaylist(playlistOnServer());
    ASSERT_TRUE(waitFor(import(), 20s));
    const StoredCounts first = storedCounts();
    server.setCatalogue({15, 8, 6, 4});
    auto again = import();
    ASSERT_TRUE(waitFor(again, 20s));
    again.waitForFinished();
    EXPECT_EQ(storedCounts(), first);
}

} // namespace
} // namespace vireo::test
