/*
 * Runs whole guide refreshes against local fake servers and real stores in a temporary application
 * directory. A test arranges the server's answer and perhaps some stored rows, awaits
 * refreshGuideSource, then looks at the rows, the download file, the log and the requests
 * received. The fixture's saved list collects each source the refresh hands to saveSource, so an
 * empty list means that no refresh was stamped as done. The failure tests rely on this together
 * with unchanged rows to show that a bad answer does not replace a stored guide.
 */
#include "core/apperror.h"
#include "core/paths.h"
#include "core/store/realmholder.h"
#include "core/store/storefiles.h"
#include "sources/onestream/secretstore.h"
#include "sources/xmltv/guiderefresh.h"
#include "sources/xmltv/xmltvimport.h"
#include "tests/fakes/onestream/fakeonestreamserver.h"
#include "tests/fakes/xmltv/fakeguideserver.h"
#include "tests/fakes/xmltv/xmltvgenerator.h"
#include "tests/testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

// Takes the future by value, so a test can start several refreshes first and wait for them
// afterwards. The wait is bounded at 30 seconds, after which the test is marked failed.
template <typename T>
Result<T> await(FutureResult<T> future) {
    EXPECT_TRUE(test::waitFor(future, std::chrono::seconds(30)));
    return future.result();
}

// Members are destroyed in reverse order, so dir, declared first, outlives the server and the
// dependencies that work with files inside it.
class GuideRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        overrideApplicationDirectory(dir.filePath("app"));
        // The server has to be running before its address is copied into the source; a return of 0
        // means it did not start.
        ASSERT_NE(server.start(), 0);
        source.id = "src1";
        source.url = server.url().toString();
        // The pruning checks straddle this limit with rows that are 4 and 6 days old.
        source.history = std::chrono::days(5);
        deps.downloader = std::make_shared<HttpEpgDownloader>();
        deps.tokens = std::make_shared<OneStreamTokenCache>(std::make_shared<InMemorySecretStore>());
        deps.userAgent = [] { return QtFuture::makeReadyFuture(QStringLiteral("Vireo/test")); };
        deps.saveSource = [this](const EpgSource& s) { saved.append(s); };
    }
    void TearDown() override { overrideApplicationDirectory(std::nullopt); }

    // Writes the guide and also makes it the server's current answer. The path is returned for
    // tests that compress the file, measure it or give it to another server.
    QString writeGuide(test::XmltvSpec spec, const QString& name = "guide.xml") {
        const QString path = dir.filePath(name);
        test::writeXmltv(path, spec);
        server.setFile(path);
        return path;
    }
    // Opens and closes the store on each call, so the result is what has been stored by then and
    // no handle of the test stays open during a refresh.
    QList<RealmEpg> rows(const QString& sourceId) {
        auto guide = openEpgStore();
        auto out = guide->objects<RealmEpg>(Query().equals("source_id", sourceId));
        guide->close();
        return out;
    }
    // Rows are written as updates by id, so the same list can be stored again before each case
    // without failing on duplicates.
    void storeRows(const QList<RealmEpg>& list) {
        auto guide = openEpgStore();
        guide->write([&](Realm& r) { storeAllWithUpdate(r, list); });
        guide->close();
    }
    // Asks the downloader for the path instead of repeating its naming rule, so the checks follow
    // the file the refresh really uses.
    QString downloadFile() const { return HttpEpgDownloader::filePathFor(source.id); }

    QTemporaryDir dir;
    test::FakeGuideServer server;
    EpgSource source;
    GuideRefreshDeps deps;
    QList<EpgSource> saved;
};

// Guide times have whole minutes.
const qint64 kNow = QDateTime::currentSecsSinceEpoch() / 60 * 60;

TEST_F(GuideRefreshTest, StoresBatchesStampsTheSourceAndDeletesTheFile) {
    // 5 channels with 5000 programmes give 25000 rows: two full batches of 10000 and a last one of
    // 5000, which the log lines below must show in that order.
    writeGuide({.channels = 5, .programmesPerChannel = 5000, .startSeconds = kNow - 3600});
    test::LogCapture log;
    const auto result = await(refreshGuideSource(source, deps));
    ASSERT_TRUE(result.isSuccess()) << result.error().message().toStdString();
    EXPECT_EQ(result.value().kept, 25000);

    QStringList saving;
    for (const auto& line : log.lines(LogLevel::Info))
        if (line.text.startsWith("Saving ")) saving.append(line.text);
    EXPECT_EQ(saving, (QStringList{"Saving 10000 items into realm", "Saving 10000 items into realm",
                                   "Saving 5000 items into realm"}));
    EXPECT_TRUE(log.contains("Find all epg status code: 200"));
    EXPECT_EQ(rows("src1").size(), 25000);
    EXPECT_FALSE(QFile::exists(downloadFile()));
    // An ASSERT, because the next line reads saved[0]. The stamp is in milliseconds, so the
    // tolerance of 60000 is one minute.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_NEAR(saved[0].lastRefresh, QDateTime::currentMSecsSinceEpoch(), 60000);
    EXPECT_EQ(server.requests().first().header("User-Agent"), "Vireo/test");

    // The same file again gives the same rows.
    ASSERT_TRUE(await(refreshGuideSource(source, deps)).isSuccess());
    // Still 25000 and not 50000, as each programme gets the same id again and overwrites its own
    // row.
    EXPECT_EQ(rows("src1").size(), 25000);
}

TEST_F(GuideRefreshTest, GzipFileIsImportedLikeAPlainOne) {
    const QString plain = writeGuide({.channels = 3, .programmesPerChannel = 20, .startSeconds = kNow});
    // The compressed copy replaces the plain file as the answer; the 3 x 20 = 60 programmes must
    // come out just the same.
    test::gzipFile(plain, dir.filePath("guide.xml.gz"));
    server.setFile(dir.filePath("guide.xml.gz"));
    ASSERT_TRUE(await(refreshGuideSource(source, deps)).isSuccess());
    const auto stored = rows("src1");
    ASSERT_EQ(stored.size(), 60);
    // Looks the row up by channel and start, so the test does not depend on the order of the rows.
    const auto it = std::find_if(stored.begin(), stored.end(), [](const RealmEpg& r) {
        return r.epg_id == "channel0" && r.start_seconds_utc == kNow;
    });
    ASSERT_NE(it, stored.end());
    const RealmEpg first = *it;
    EXPECT_EQ(first.epg_id, "channel0");
    EXPECT_EQ(first.start_seconds_utc, kNow);
    EXPECT_EQ(first.title, "Show 0 on Channel.0");
    EXPECT_EQ(first.visual, "http://img.example/p0.jpg");
    // The id is computed again from a programme with only the channel and the start (in
    // milliseconds) filled in, plus the source id. That it matches shows that the title and the
    // picture play no part in the id.
    EXPECT_EQ(first.id, toRealm(EpgProgram{"channel0", {}, {}, {}, kNow * 1000, 0}, "src1").id);
}

TEST_F(GuideRefreshTest, PrunesOldRowsOfTheSourceOnly) {
    const qint64 day = 86400;
    // With a history of 5 days, the row of 6 days ago must go and the one of 4 days ago must stay.
    // The row of another source is 30 days old and survives, since pruning is limited to the
    // refreshed source.
    storeRows({RealmEpg{1, "src1", "a", kNow - 6 * day, kNow - 6 * day + 60, "old", "", {}},
               RealmEpg{2, "src1", "a", kNow - 4 * day, kNow - 4 * day + 60, "kept", "", {}},
               RealmEpg{3, "other", "a", kNow - 30 * day, kNow - 30 * day + 60, "other", "", {}}});
    writeGuide({.channels = 1, .programmesPerChannel = 2, .startSeconds = kNow});
    ASSERT_TRUE(await(refreshGuideSource(source, deps)).isSuccess());
    QStringList titles;
    // The import adds two programmes of its own, so titles are checked instead of the number of
    // rows.
    for (const auto& r : rows("src1")) titles.append(r.title);
    EXPECT_TRUE(titles.contains("kept"));
    EXPECT_FALSE(titles.contains("old"));
    EXPECT_EQ(rows("other").size(), 1);
}

TEST_F(GuideRefreshTest, ReimportReplacesEachProgrammeByItsKey) {
    // Builds a guide for one channel in which each programme lasts 600 seconds, giving the test
    // full control over starts and titles.
    const auto guideText = [](const QList<std::pair<qint64, QString>>& programmes) {
        const auto at = [](qint64 t) {
            // For example, 1704483000 becomes "20240105193000 +0000". The time is formatted in UTC
            // to agree with the fixed offset.
            return QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString("yyyyMMddHHmmss") + " +0000";
        };
        QString xml = "<tv>";
        for (const auto& [start, title] : programmes)
            xml += QString("<programme channel=\"one\" start=\"%1\" stop=\"%2\"><title>%3</title></programme>")
                       .arg(at(start), at(start + 600), title);
        return (xml + "</tv>").toUtf8();
    };
    server.setAnswer(200, guideText({{kNow, "First"}, {kNow + 600, "Second"}}));
    ASSERT_TRUE(await(refreshGuideSource(source, deps)).isSuccess());
    const QList<RealmEpg> before = rows("src1");
    ASSERT_EQ(before.size(), 2);

    // The same file again: the same rows. Then a new title under the same start replaces its row
    // (same id), and a programme moved to a new start is a new row beside its old one.
    ASSERT_TRUE(await(refreshGuideSource(source, deps)).isSuccess());
    // Compares whole rows in order, so a changed id or field fails here even if the count is
    // right.
    EXPECT_EQ(rows("src1"), before);
    server.setAnswer(200, guideText({{kNow, "First, retitled"}, {kNow + 900, "Second, moved"}}));
    ASSERT_TRUE(await(refreshGuideSource(source, deps)).isSuccess());
    const QList<RealmEpg> after = rows("src1");
    // The retitled programme overwrites its row, the old "Second" stays, and its moved version at
    // kNow + 900 is added: 2 + 1 = 3.
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0].id, before[0].id);
    EXPECT_EQ(after[0].title, "First, retitled");
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2].title, "Second, moved");
    EXPECT_EQ(after[2].id, toRealm(EpgProgram{after[2].epg_id, {}, {}, {}, (kNow + 900) * 1000, 0}, "src1").id);
}

TEST_F(GuideRefreshTest, FailedDownloadsAndBadFilesKeepTheStoredGuide) {
    const qint64 day = 86400;
    // The "old" row lies a day beyond the 5-day history. Finding it still stored after a failure
    // shows that the refresh ended before pruning, not just before the import.
    const QList<RealmEpg> stored{RealmEpg{1, "src1", "a", kNow - 6 * day, kNow - 6 * day + 60, "old", "", {}},
                                 RealmEpg{2, "src1", "a", kNow, kNow + 60, "now", "", {}}};
    const QString path = writeGuide({.channels = 4, .programmesPerChannel = 3000, .startSeconds = kNow + day});
    // Half of the real size makes sure that the cut falls inside the file.
    const qint64 size = QFile(path).size();

    // downloaded tells whether the transfer itself completed; only then is the file expected to be
    // gone after the failure.
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* error;
        bool downloaded;
    } cases[] = {
        {"cut off mid-way", [&] { server.setCutAfter(size / 2); }, "Guide download failed", false},
        {"empty body", [&] { server.setAnswer(200, ""); }, "Guide file too short: 0 bytes", true},
        {"unreachable", [&] { source.url = "http://127.0.0.1:1/guide.xml"; }, "Guide download failed", false},
    };
    for (const auto& c : cases) {
        storeRows(stored);
        c.arrange();
        const auto result = await(refreshGuideSource(source, deps));
        ASSERT_TRUE(result.isFailure()) << c.name;
        EXPECT_TRUE(result.error().message().startsWith(c.error)) << c.name << ": " << result.error().message().toStdString();
        EXPECT_EQ(rows("src1"), stored) << c.name;
        // A partly written download stays until the next refresh of the source empties it.
        if (c.downloaded) EXPECT_FALSE(QFile::exists(downloadFile())) << c.name;
        // Undoes each of the three settings a case may have changed, so that no case runs with the
        // fault of the one before.
        server.setCutAfter(-1);
        server.setAnswer(0, {});
        source.url = server.url().toString();
    }
    EXPECT_TRUE(saved.isEmpty());

    // An error page is written and parsed: its root element fails the refresh; nothing is stamped,
    // and rows that fell out of the history are gone.
    storeRows(stored);
    // The html element is left unclosed, yet the expected error names the root: the root is judged
    // when its start tag is read, before the broken end can be reported as an XML error.
    server.setAnswer(502, "<html><body>Bad Gateway</body>");
    const auto page = await(refreshGuideSource(source, deps));
    ASSERT_TRUE(page.isFailure());
    EXPECT_TRUE(page.error().message().startsWith("Not a guide file")) << page.error().message().toStdString();
    EXPECT_EQ(rows("src1"), QList<RealmEpg>{stored[1]});
    EXPECT_TRUE(saved.isEmpty());

    // Well-formed answers that are not a guide fail too, before any programme is stored.
    const struct { const char* body; const char* error; } notGuides[] = {
        {"<html><body>Bad Gateway</body></html>", "Not a guide file: the root element is <html>, not <tv>"},
        {"<?xml version=\"1.0\"?><error code=\"401\"><programme channel=\"a\"/></error>",
         "Not a guide file: the root element is <error>, not <tv>"},
        {"{\"user_info\":{\"auth\":0}}", "XML error"},
    };
    // The error document holds a programme element, which could be stored if only element names
    // were looked at and not the root. The JSON answer never reaches a root element and so fails
    // as XML.
    for (const auto& c : notGuides) {
        // Only the recent row is stored, as the old one would be pruned on this path and blur the
        // comparison.
        storeRows({stored[1]});
        server.setAnswer(200, c.body);
        const auto result = await(refreshGuideSource(source, deps));
        ASSERT_TRUE(result.isFailure()) << c.body;
        EXPECT_TRUE(result.error().message().startsWith(c.error)) << result.error().message().toStdString();
        EXPECT_EQ(rows("src1"), QList<RealmEpg>{stored[1]}) << c.body;
    }
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(GuideRefreshTest, TwoRunsOfOneSourceDoNotShareTheFile) {
    writeGuide({.channels = 4, .programmesPerChannel = 3000, .startSeconds = kNow});
    auto first = refreshGuideSource(source, deps);
    // Started before the first run is awaited, so the two may overlap on the same source id. With
    // a shared file, one run could empty or delete what the other is still reading.
    auto second = refreshGuideSource(source, deps);
    EXPECT_TRUE(await(first).isSuccess());
    EXPECT_TRUE(await(second).isSuccess());
    // Both runs bring the same 4 x 3000 programmes, so they end as 12000 rows, while each run
    // stamps the source once.
    EXPECT_EQ(rows("src1").size(), 12000);
    EXPECT_EQ(saved.size(), 2);
}

TEST_F(GuideRefreshTest, OneStreamTokenGoesOnlyToThePlaylistServer) {
    test::FakeOneStreamServer oneStream;
    ASSERT_NE(oneStream.start(), 0);
    // writeGuide also sets the file on the fixture's own server, so both servers offer the same
    // guide and the second refresh below can succeed as well.
    oneStream.setGuideFile(writeGuide({.channels = 1, .programmesPerChannel = 3, .startSeconds = kNow}));
    PlaylistInfo playlist;
    playlist.id = "1S_guide";
    playlist.providerData.providerType = ProviderType::oneStream;
    playlist.providerData.url = oneStream.accountUrl().toString();
    // Returns this playlist whatever id is asked for, so the address of the source is the only
    // thing that differs between the two refreshes.
    deps.findPlaylist = [playlist](const QString&) { return QtFuture::makeReadyFuture(std::optional(playlist)); };
    source.relatedPlaylist = playlist.id;

    source.url = oneStream.baseUrl().toString() + "/play/b2c/v1/xml-epg";
    ASSERT_TRUE(await(refreshGuideSource(source, deps)).isSuccess());
    const auto guideRequest = oneStream.requests("/play/b2c/v1/xml-epg");
    ASSERT_EQ(guideRequest.size(), 1);
    EXPECT_EQ(guideRequest[0].header("Authorization"), "tok-1");
    EXPECT_EQ(rows("src1").size(), 3);

    source.url = server.url().toString(); // another origin
    // The source is still tied to the same playlist here. Only the origin has changed, and that
    // alone must keep the token out of the request.
    ASSERT_TRUE(await(refreshGuideSource(source, deps)).isSuccess());
    EXPECT_TRUE(server.requests().last().header("Authorization").isEmpty());
}

TEST_F(GuideRefreshTest, LoggedAddressHidesThePassword) {
    writeGuide({.channels = 1, .programmesPerChannel = 1, .startSeconds = kNow});
    // A password no folder of the machine's is named after.
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    source.url = server.url("/xmltv.php").toString() + "?username=u&password=" + password;
    test::LogCapture log;
    ASSERT_TRUE(await(refreshGuideSource(source, deps)).isSuccess());
    // Goes through the lines of all levels, not just the one that logs the request.
    for (const auto& line : log.lines()) EXPECT_FALSE(line.text.contains(password)) << line.text.toStdString();
    // Without this, the loop above would also pass if the address were never logged.
    EXPECT_TRUE(log.contains("Find all epg request: "));
}

} // namespace

namespace {

// A guide answer without end (a guide address that points at a live stream, or a server that
// never stops): the download stops at the limit with an error that names it, the file it wrote
// is emptied at once, and the stored guide stays as it was.
TEST_F(GuideRefreshTest, AnEndlessGuideStopsAtItsLimitAndKeepsTheStoredGuide) {
    const QList<RealmEpg> stored{RealmEpg{2, "src1", "a", kNow, kNow + 60, "now", "", {}}};
    AnswerLimits limits;
    // 4 << 20 is 4 MiB, small enough for the endless answers to reach the limit quickly. The
    // limits go in through the constructor, so each new limit needs a new downloader.
    limits.guideDownloadBytes = 4 << 20;
    deps.downloader = std::make_shared<HttpEpgDownloader>(limits);
    // A complete programme of a channel that has a stored row, so anything imported from the
    // unfinished download would show up in rows().
    const QByteArray programme = "<programme start=\"20240105203000 +0100\" stop=\"20240105213000 +0100\" channel=\"a\">"
                                 "<title>Again</title></programme>\n";
    // The byte pattern is given its length of 8 explicitly because it contains a zero byte, at
    // which a plain C string would end.
    const struct {
        const char* what;
        QByteArray head, pattern;
    } cases[] = {
        {"an endless guide", "<?xml version=\"1.0\"?><tv>", programme},
        {"an endless stream of bytes", QByteArray(), QByteArray("\x47\x40\x11\x10\x00\xB0\x0D\xFF", 8).repeated(23)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeRows(stored);
        server.setEndless(c.head, c.pattern);
        const auto result = await(refreshGuideSource(source, deps));
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().message(),
                  QStringLiteral("Guide download failed: Answer too large: more than 4 MiB, the limit for a guide file"));
        // Unlike a connection cut half-way, going over the limit must not leave the partial data
        // on disk until the next refresh.
        EXPECT_EQ(QFileInfo(downloadFile()).size(), 0);
        EXPECT_EQ(rows("src1"), stored);
    }
    EXPECT_TRUE(saved.isEmpty());

    // A file that announces more than the limit is not taken at all.
    server.setEndless({}, {});
    // 12000 programmes pass the new limit of 1048576 bytes as soon as each takes 88 bytes.
    writeGuide({.channels = 4, .programmesPerChannel = 3000, .startSeconds = kNow});
    limits.guideDownloadBytes = 1 << 20;
    deps.downloader = std::make_shared<HttpEpgDownloader>(limits);
    const auto announced = await(refreshGuideSource(source, deps));
    ASSERT_TRUE(announced.isFailure());
    EXPECT_EQ(announced.error().message(),
              QStringLiteral("Guide download failed: Answer too large: more than 1 MiB, the limit for a guide file"));
    // The row stored by the last pass of the loop is still the only one, so nothing of the
    // oversized guide was imported.
    EXPECT_EQ(rows("src1"), stored);
}

// A disk without the free space the stores need is not written to at all.
TEST_F(GuideRefreshTest, ADiskWithoutRoomIsNotWrittenTo) {
    AnswerLimits limits;
    // 2^50 bytes are 1024 TiB, more than a test machine will have free. The cast comes before the
    // shift because an int cannot be shifted by 50.
    limits.guideFreeDiskBytes = qint64(1) << 50;
    deps.downloader = std::make_shared<HttpEpgDownloader>(limits);
    writeGuide({.channels = 1, .programmesPerChannel = 3, .startSeconds = kNow});
    const auto result = await(refreshGuideSource(source, deps));
    ASSERT_TRUE(result.isFailure());
    // The amount of free space in the middle of the message depends on the machine, so only its
    // start and end are compared.
    EXPECT_TRUE(result.error().message().startsWith(QStringLiteral("Not enough free disk space for the guide file: ")))
        << result.error().message().toStdString();
    EXPECT_TRUE(result.error().message().endsWith(QStringLiteral(", 1024 TiB must stay free")));
    // The space is checked before the server is contacted, so there is neither a request nor a
    // file.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(downloadFile()));
}

} // namespace
