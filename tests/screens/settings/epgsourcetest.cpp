// The guide-source pages' view models against the real guide-source store in a temporary folder;
// the task manager records what is enqueued and plays the progress the worker would report.
#include "core/epg/epgservice.h"
#include "core/paths.h"
#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "screens/settings/epgsourceviewmodel.h"
#include "tests/screens/settings/settingsfakes.h"
#include "tests/testsupport.h"
#include "ui/dialogs/dialoghost.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono;

// Each test runs against its own store: the fixture is built anew per test, with a fresh temporary
// folder, the real repository and service on top of it, and a task manager that a test drives by
// hand.
class GuideSourcePages : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the repository is made, so that the store's files land in the temporary
        // folder and not in the user's application directory.
        overrideApplicationDirectory(dir.filePath(QStringLiteral("app")));
        repository = std::make_shared<RealmEpgRepository>();
        sources = std::make_shared<EpgSourceServiceImpl>(EpgSourceServiceImpl::Deps{repository, {}, {}});
    }
    void TearDown() override {
        // The service shares ownership of the repository, so it goes first; the path override is
        // lifted last, once both are released. The view models are locals of the test bodies and
        // are already gone here.
        sources.reset();
        repository.reset();
        overrideApplicationDirectory(std::nullopt);
    }
    // Reads the store by subscribing and waiting for the first list. The flag, not the list's
    // size, marks the answer, so an empty store is a valid result. The subscription is declared
    // after what its callback writes to and so ends before it.
    QList<EpgSource> stored() {
        auto all = repository->watchSources();
        QList<EpgSource> out;
        QObject context;
        bool got = false;
        Subscription s = all->subscribe(&context, [&](const QList<EpgSource>& l) { out = l; got = true; });
        EXPECT_TRUE(waitUntil([&] { return got; }));
        return out;
    }
    // Stores a source with a fixed id and returns the same values. Offset and last refresh keep
    // their defaults, which later checks read as "00:00" and a date in 1970.
    EpgSource storeSource() {
        EpgSource s;
        s.id = QStringLiteral("ab12cd34");
        s.name = QStringLiteral("Guide");
        s.url = QStringLiteral("http://guide.example/epg.xml");
        s.history = days(5);
        s.refreshInterval = days(2);
        EXPECT_TRUE(waitFor(sources->saveSource(s)));
        return s;
    }

    // Declared first and so destroyed last: the folder outlives the members that work in it.
    QTemporaryDir dir;
    std::shared_ptr<EpgRepository> repository;
    std::shared_ptr<EpgService> sources;
    std::shared_ptr<RecordingTaskManager> tasks = std::make_shared<RecordingTaskManager>();
};

// The sign stands before the whole text, since the hours alone cannot carry it: -30 minutes has
// zero hours and still must read "-00:30". For -15h - 45min, 945 minutes split into 15 hours and
// 45 minutes behind one minus.
TEST(GuideSourceTexts, OffsetsAndAddresses) {
    EXPECT_EQ(formatOffset(0min), QStringLiteral("00:00"));
    EXPECT_EQ(formatOffset(90min), QStringLiteral("01:30"));
    EXPECT_EQ(formatOffset(-30min), QStringLiteral("-00:30"));
    EXPECT_EQ(formatOffset(-90min), QStringLiteral("-01:30"));
    EXPECT_EQ(formatOffset(-15h - 45min), QStringLiteral("-15:45"));

    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"http://guide.example/epg.xml", true},
        {"HTTPS://guide.example:8080/epg.xml.gz?x=1", true},
        {"guide.example/epg.xml", false}, // no scheme: parses with an empty host
        {"ftp://guide.example/epg.xml", false},
        {"file:///etc/passwd", false},
        {"http:///epg.xml", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isGuideSourceUrl(QString::fromLatin1(c.url)), c.accepted) << c.url;

    // A provider's guide address shows its account's password hidden.
    const struct {
        // The parameter is found in any letter case and at any place in the query, and its name
        // stays as written. Six characters become four dots, so the length is not shown either.
        const char* url;
        const char* shown;
    } shown[] = {
        {"http://tv.example:8080/xmltv.php?username=ada&password=s3cret", "http://tv.example:8080/xmltv.php?username=ada&password=••••"},
        {"http://tv.example/xmltv.php?Password=s3cret&username=ada", "http://tv.example/xmltv.php?Password=••••&username=ada"},
        {"http://guide.example/epg.xml", "http://guide.example/epg.xml"},
    };
    // Read as UTF-8, because the dots lie outside Latin-1 and would otherwise turn into several
    // wrong characters each.
    for (const auto& c : shown) EXPECT_EQ(withPasswordHidden(QString::fromUtf8(c.url)), QString::fromUtf8(c.shown)) << c.url;
}

TEST_F(GuideSourcePages, AddStoresANewSourceWithItsDefaults) {
    AddEpgSourceViewModel model(sources, nullptr);
    QSignalSpy saved(&model, &AddEpgSourceViewModel::saved);
    EXPECT_FALSE(model.canSave());
    model.setName(QStringLiteral("My guide"));
    model.setUrl(QStringLiteral("guide.example/epg.xml"));
    EXPECT_FALSE(model.canSave()) << "an address without a scheme has no host";
    // Saving while the form is incomplete must start nothing, so the model does not become busy.
    model.save();
    EXPECT_FALSE(model.busy());
    model.setUrl(QStringLiteral("https://guide.example/epg.xml"));
    EXPECT_TRUE(model.canSave());

    model.save();
    // Busy is set within save() itself, before the event loop runs, which keeps a second press
    // from finding the form idle.
    EXPECT_TRUE(model.busy());
    ASSERT_TRUE(saved.wait(10000));
    EXPECT_FALSE(model.busy());
    const auto list = stored();
    ASSERT_EQ(list.size(), 1);
    const EpgSource& s = list.first();
    // The user never enters an id; the new source gets one of eight characters.
    EXPECT_EQ(s.id.size(), 8);
    EXPECT_EQ(s.name, QStringLiteral("My guide"));
    EXPECT_EQ(s.url, QStringLiteral("https://guide.example/epg.xml"));
    EXPECT_EQ(s.history, days(5));
    EXPECT_EQ(s.refreshInterval, days(2));
    EXPECT_EQ(s.offset, 0ms);
    EXPECT_EQ(s.lastRefresh, 0);
    EXPECT_FALSE(s.relatedPlaylist.has_value());
}

// A store that refuses every save.
class RefusingSources : public EpgSourceServiceImpl {
public:
    // The base class gets a real repository, but the override below answers before any save could
    // reach it.
    RefusingSources() : EpgSourceServiceImpl({std::make_shared<RealmEpgRepository>(), {}, {}}) {}
    FutureResult<Unit> saveSource(const EpgSource&) override {
        return QtFuture::makeReadyFuture(Result<Unit>::failure(AppError(QStringLiteral("disk full"))));
    }
};

TEST_F(GuideSourcePages, AFailedAddShowsTheFailureAndKeepsTheTexts) {
    DialogHost dialogs(nullptr);
    AddEpgSourceViewModel model(std::make_shared<RefusingSources>(), &dialogs);
    QSignalSpy failed(&model, &AddEpgSourceViewModel::failed);
    model.setName(QStringLiteral("My guide"));
    model.setUrl(QStringLiteral("http://guide.example/epg.xml"));
    model.save();
    // The spy's wait() counts only signals sent after it starts; without the first check, a
    // failure already reported inside save() would run into the timeout.
    ASSERT_TRUE(!failed.isEmpty() || failed.wait(10000)); // a ready answer may arrive at once
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("disk full"));
    EXPECT_EQ(dialogs.openCount(), 1);
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(model.name(), QStringLiteral("My guide"));
    // The form is usable again after a failure, so the user can retry without typing anything
    // anew.
    EXPECT_TRUE(model.canSave());
}

TEST_F(GuideSourcePages, TheLastRefreshIsWrittenInThePagesLanguage) {
    EpgSource source = storeSource();
    // Noon in the middle of the month: no time zone can move the date into another month.
    source.lastRefresh = QDateTime(QDate(2024, 3, 15), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    ASSERT_TRUE(waitFor(sources->saveSource(source)));
    const struct {
        const char* locale;
        // English puts the day between month and year, so only the month is looked for there.
        const char* month;
    } cases[] = {{"de", "März 2024"}, {"tr", "Mart 2024"}, {"en", "March"}};
    for (const auto& c : cases) {
        EpgSourceViewModel model(source.id, sources, tasks, QLocale(QString::fromLatin1(c.locale)));
        ASSERT_TRUE(waitUntil([&] { return model.found(); }));
        EXPECT_TRUE(model.lastRefreshText().contains(QString::fromUtf8(c.month))) << model.lastRefreshText().toStdString();
    }
}

TEST_F(GuideSourcePages, EditsAreStoredAndShownFromTheStore) {
    const EpgSource original = storeSource();
    EpgSourceViewModel model(original.id, sources, tasks);
    ASSERT_TRUE(waitUntil([&] { return model.found(); }));
    EXPECT_EQ(model.refreshIntervalDays(), 2);
    EXPECT_EQ(model.historyDays(), 5);
    EXPECT_EQ(model.offsetText(), QStringLiteral("00:00"));
    EXPECT_TRUE(model.lastRefreshText().contains(QStringLiteral("1970"))) << model.lastRefreshText().toStdString();

    // The result tells whether the text was accepted; the new value is then awaited, as it comes
    // back through the store.
    EXPECT_TRUE(model.setName(QStringLiteral("Renamed")));
    ASSERT_TRUE(waitUntil([&] { return model.name() == QStringLiteral("Renamed"); }));
    EXPECT_FALSE(model.setName(QString()));
    EXPECT_FALSE(model.setUrl(QStringLiteral("guide.example/other.xml")));
    EXPECT_FALSE(model.setUrl(QStringLiteral("file:///etc/passwd")));
    EXPECT_TRUE(model.setUrl(QStringLiteral("https://other.example/epg.xml")));
    ASSERT_TRUE(waitUntil([&] { return model.url() == QStringLiteral("https://other.example/epg.xml"); }));

    model.setRefreshIntervalDays(7);
    ASSERT_TRUE(waitUntil([&] { return model.refreshIntervalDays() == 7; }));
    model.setHistoryDays(1);
    ASSERT_TRUE(waitUntil([&] { return model.historyDays() == 1; }));

    // One step is 15 minutes. Each is awaited before the next, so that every step starts from the
    // offset already shown.
    model.decreaseOffset();
    ASSERT_TRUE(waitUntil([&] { return model.offsetText() == QStringLiteral("-00:15"); }));
    model.decreaseOffset();
    ASSERT_TRUE(waitUntil([&] { return model.offsetText() == QStringLiteral("-00:30"); }));
    // Eight steps up from -30 minutes pass through zero: i = 0 gives -15, i = 1 gives 0, and i = 7
    // gives -30 + 120 = 90, shown as "01:30".
    for (int i = 0; i < 8; ++i) {
        model.increaseOffset();
        const QString expected = formatOffset(minutes(-30 + 15 * (i + 1)));
        ASSERT_TRUE(waitUntil([&] { return model.offsetText() == expected; })) << i;
    }
    EXPECT_EQ(model.offsetText(), QStringLiteral("01:30"));
    // A separate read of the store proves that the edits were saved and not merely held by the
    // model.
    const EpgSource s = stored().first();
    EXPECT_EQ(s.offset, 90min);
    EXPECT_EQ(s.history, days(1));
    EXPECT_EQ(s.refreshInterval, days(7));
}

TEST_F(GuideSourcePages, RefreshFollowsTheTaskAndIsNotRepeatedWhileItRuns) {
    const EpgSource source = storeSource();
    EpgSourceViewModel model(source.id, sources, tasks);
    ASSERT_TRUE(waitUntil([&] { return model.found(); }));

    model.refreshNow();
    ASSERT_EQ(tasks->enqueued.size(), 1);
    const RefreshEpg task = std::get<RefreshEpg>(tasks->enqueued.first());
    // The task carries the source's id, which tells its states apart from those of other sources
    // in the same list.
    EXPECT_EQ(task.id, source.id);
    EXPECT_EQ(task.sourceId, source.id);
    EXPECT_EQ(task.initialDelay, 0us);

    const TaskState other{TaskRunning{}, RefreshEpg::of(QStringLiteral("other"))};
    tasks->states->push({other});
    // Delivers whatever the push has queued; without it the check for "not refreshing" could pass
    // before the model saw the state. It also shows that enqueuing alone does not count as
    // refreshing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.refreshing()) << "another source's download";

    tasks->states->push({other, TaskState{TaskRunning{}, task}});
    ASSERT_TRUE(waitUntil([&] { return model.refreshing(); }));
    model.refreshNow();
    EXPECT_EQ(tasks->enqueued.size(), 1) << "no second download while one runs";

    // A failure ends the refresh and keeps its reason, and the next request is enqueued again,
    // making two in all.
    tasks->states->push({other, TaskState{Failed{AppError(QStringLiteral("HTTP 404"))}, task}});
    ASSERT_TRUE(waitUntil([&] { return !model.refreshing(); }));
    EXPECT_EQ(model.failureReason(), QStringLiteral("HTTP 404"));
    model.refreshNow();
    EXPECT_EQ(tasks->enqueued.size(), 2);
    tasks->states->push({other, TaskState{TaskRunning{}, task}});
    ASSERT_TRUE(waitUntil([&] { return model.refreshing(); }));
    EXPECT_TRUE(model.failureReason().isEmpty()) << "a new download clears the last failure";
}

TEST_F(GuideSourcePages, DeleteClosesAtOnceAndTheSourceGoes) {
    const EpgSource source = storeSource();
    EpgSourceViewModel model(source.id, sources, tasks);
    ASSERT_TRUE(waitUntil([&] { return model.found(); }));
    QSignalSpy closed(&model, &EpgSourceViewModel::closeRequested);
    model.remove();
    // Checked without running the event loop: the page is asked to close inside remove(), while
    // the source disappears later, when the store reports the deletion.
    EXPECT_EQ(closed.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !model.found(); }));
    EXPECT_TRUE(stored().isEmpty());
}

} // namespace
} // namespace vireo::test
