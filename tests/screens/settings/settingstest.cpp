// The settings menu's view model against the real playlist and guide-source stores.
#include "core/paths.h"
#include "screens/settings/playlisteditorviewmodel.h"
#include "screens/settings/settingsviewmodel.h"
#include "sources/providers/queryencoding.h"
#include "sources/registration.h"
#include "sources/tasks/taskmanagerclient.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/screens/settings/settingsfakes.h"
#include "tests/screens/settings/settingsfixture.h"
#include "tests/sources/tasks/importservices.h"
#include "tests/testsupport.h"
#include "ui/dialogs/dialoghost.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

// Builds the menu's view model over the real playlist and source services, with a fake sign-in and
// a recorded browser.
class SettingsMenu : public ::testing::Test, public CatalogueFixture {
protected:
    // The version comes in as a future so that a test can choose when it arrives and whether it
    // fails. Without legal pages given, the model is that of a build that has none configured.
    std::unique_ptr<SettingsViewModel> make(QFuture<Result<QString>> version, LegalPages legal = {}) {
        SettingsViewModel::Deps deps;
        deps.playlists = playlists;
        deps.sources = sources;
        deps.auth = auth;
        deps.version = version;
        deps.legal = legal;
        // Records the address and reports success, so the model's own answer can be checked as
        // well. The function captures the fixture, so a model must not outlive it.
        deps.openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        return std::make_unique<SettingsViewModel>(std::move(deps));
    }
    // Stores a new playlist and returns the value that was sent, not one read back. The checks are
    // EXPECT because the ASSERT macros need a function that returns nothing; a failed save is
    // reported but the test goes on.
    PlaylistInfo savePlaylist(const QString& id, const QString& name, const QString& url) {
        PlaylistInfo p;
        p.id = id;
        p.name = name;
        p.providerData.url = url;
        auto saved = playlists->save(id, CreatePlaylist{p});
        EXPECT_TRUE(waitFor(saved));
        EXPECT_TRUE(saved.result().isSuccess()) << saved.result().toString().toStdString();
        return p;
    }
    // Joins the two columns of a row, so one comparison covers both; a row without a value ends in
    // the bar, as in "No host|".
    static QStringList titles(const SettingsEntryModel& m) {
        QStringList out;
        for (const auto& row : m.rows()) out << row.title + QLatin1Char('|') + row.value;
        return out;
    }

    std::shared_ptr<TestAuth> auth = std::make_shared<TestAuth>();
    QList<QUrl> opened;
};

TEST_F(SettingsMenu, ListsFollowTheStore) {
    auto model = make(QtFuture::makeReadyFuture(Result<QString>::success(QStringLiteral("1.2.3"))));
    ASSERT_TRUE(waitUntil([&] { return model->versionText() == QStringLiteral("v-1.2.3"); }));
    // Lets updates that are already queued arrive, so the empty lists below are not just lists
    // that have not been filled yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->playlists()->count(), 0);
    EXPECT_EQ(model->sources()->count(), 0);

    // The row's value is the host alone: port, path and query are dropped, leaving tv.example. The
    // second playlist's address has no host, so its value is empty and the row is still listed.
    savePlaylist(QStringLiteral("XC_aaaa0001"), QStringLiteral("Home"), QStringLiteral("http://tv.example:8080/get.php?username=u"));
    savePlaylist(QStringLiteral("XC_aaaa0002"), QStringLiteral("No host"), QStringLiteral("not an address"));
    ASSERT_TRUE(waitUntil([&] { return model->playlists()->count() == 2; }));
    EXPECT_EQ(titles(*model->playlists()), (QStringList{QStringLiteral("Home|tv.example"), QStringLiteral("No host|")}));

    EpgSource added;
    added.id = QStringLiteral("5ource01");
    added.name = QStringLiteral("Extra guide");
    added.url = QStringLiteral("http://guide.example/epg.xml");
    ASSERT_TRUE(waitFor(sources->saveSource(added)));
    ASSERT_TRUE(waitUntil([&] { return titles(*model->sources()).contains(QStringLiteral("Extra guide|")); }));

    // Single changes reach the rows in place: the rows around them stay.
    QSignalSpy resets(model->playlists(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(model->playlists(), &QAbstractItemModel::rowsRemoved);
    // Reads the stored playlist first, so the update differs from it in the name alone.
    auto renamed = playlists->findById(QStringLiteral("XC_aaaa0001"));
    ASSERT_TRUE(waitFor(renamed));
    PlaylistInfo p = renamed.result().value();
    p.name = QStringLiteral("Renamed");
    ASSERT_TRUE(waitFor(playlists->save(p.id, UpdatePlaylist{p})));
    ASSERT_TRUE(waitUntil([&] { return titles(*model->playlists()).contains(QStringLiteral("Renamed|tv.example")); }));
    ASSERT_TRUE(waitFor(playlists->remove(QStringLiteral("XC_aaaa0002"), false)));
    ASSERT_TRUE(waitUntil([&] { return model->playlists()->count() == 1; }));
    // A reset would make a view drop its scroll position and selection, so a single change may not
    // cause one.
    EXPECT_EQ(resets.count(), 0);
    // A renamed row is taken out and put in again, not edited in place, so the rename and the
    // removal make one rowsRemoved signal each.
    EXPECT_EQ(removed.count(), 2) << "the renamed row, then the removed one";
    EXPECT_EQ(titles(*model->playlists()), QStringList{QStringLiteral("Renamed|tv.example")});
}

TEST_F(SettingsMenu, VersionAccountAndLegalPages) {
    // Held by the test so that the model can be looked at before the version is known.
    QPromise<Result<QString>> version;
    auto model = make(version.future(), LegalPages{QStringLiteral("legal.example"), QStringLiteral("maker")});
    EXPECT_EQ(model->versionText(), QStringLiteral("v-")) << "while the version is not known";
    version.start();
    // The failure is an ordinary result, not an exception. The text must stay as it was while
    // waiting.
    version.addResult(Result<QString>::failure(AppError(QStringLiteral("no version"))));
    version.finish();
    // The text is expected not to change, so there is no condition to wait for; handling the
    // queued events gives the failure its chance to arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(model->versionText(), QStringLiteral("v-"));

    EXPECT_EQ(model->accountEmail(), QString());
    auth->accounts.push(Account{QStringLiteral("uid1"), QStringLiteral("me@example.com"), QStringLiteral("Google")});
    ASSERT_TRUE(waitUntil([&] { return model->accountEmail() == QStringLiteral("me@example.com"); }));
    // An empty account is how signing out is announced; the address must vanish again, not stay
    // from the last account.
    auth->accounts.push(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return model->accountEmail().isEmpty(); })) << "signed out";

    EXPECT_TRUE(model->openTermsOfUse());
    EXPECT_TRUE(model->openPrivacyPolicy());
    // The host and the path part from LegalPages are joined with a fixed page name, under https.
    // The list also proves the order and that each call opened one address.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://legal.example/maker/mobile_eula/")),
                                   QUrl(QStringLiteral("https://legal.example/maker/privacy_policy/"))}));

    auto unconfigured = make(QtFuture::makeReadyFuture(Result<QString>::success(QStringLiteral("1"))));
    EXPECT_FALSE(unconfigured->openTermsOfUse()) << "a build without the legal host opens nothing";
    // Still the two addresses from above: the refused call never reached openUrl.
    EXPECT_EQ(opened.size(), 2);
}

TEST(PlaylistAddress, SettingAQueryParameterKeepsTheOthers) {
    // The cases in order: a new parameter goes to the end, an existing one is replaced where it
    // stands, reserved characters are encoded, and an address without a query gets one. In the
    // third, a bare & would end the value and start another parameter, so a&b=c+d becomes
    // a%26b%3Dc%2Bd.
    const struct {
        const char* url;
        const char* name;
        const char* value;
        const char* expected;
    } cases[] = {
        {"http://tv.example:8080/get.php?password=p&type=m3u", "username", "me", "http://tv.example:8080/get.php?password=p&type=m3u&username=me"},
        {"http://tv.example/get.php?username=old&password=p", "username", "new", "http://tv.example/get.php?username=new&password=p"},
        {"http://tv.example/get.php?username=u", "password", "a&b=c+d", "http://tv.example/get.php?username=u&password=a%26b%3Dc%2Bd"},
        {"http://tv.example", "username", "u", "http://tv.example?username=u"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withQueryParameter(QString::fromLatin1(c.url), QString::fromLatin1(c.name), QString::fromUtf8(c.value)),
                  QString::fromLatin1(c.expected))
            << c.url;
}

// Adds an editor opened on one stored playlist, whose address has a port and a password but no
// user name, so tests can both change and add parts.
class PlaylistEditor : public SettingsMenu {
protected:
    void SetUp() override {
        SettingsMenu::SetUp();
        opened = savePlaylist(QStringLiteral("XC_ed170001"), QStringLiteral("Living room"),
                              QStringLiteral("http://tv.example:8080?password=secret"));
        model = std::make_unique<PlaylistEditorViewModel>(PlaylistEditorViewModel::Deps{playlists, sources, auth, tasks, &dialogs},
                                                          opened);
        // Waits until the parts of the address are shown, so no test changes a row before the
        // editor has its starting values. If this fails, GoogleTest skips the test body.
        ASSERT_TRUE(waitUntil([&] { return model->port() == QStringLiteral("8080"); }));
    }
    void TearDown() override {
        // The model holds a plain pointer to dialogs and uses the services, so it goes while they
        // are all alive.
        model.reset();
        SettingsMenu::TearDown();
    }
    // Looks the playlist up anew on each call, so the checks see what was saved and not what the
    // editor shows.
    PlaylistInfo stored() {
        auto found = playlists->findById(opened.id);
        EXPECT_TRUE(waitFor(found));
        return found.result().value();
    }

    // Hides the list of opened addresses in SettingsMenu: in these tests opened is the playlist as
    // it was first saved.
    PlaylistInfo opened;
    DialogHost dialogs{nullptr};
    std::shared_ptr<RecordingTaskManager> tasks = std::make_shared<RecordingTaskManager>();
    std::unique_ptr<PlaylistEditorViewModel> model;
};

TEST_F(PlaylistEditor, EveryRowIsStoredAndShownFromTheStore) {
    model->setName(QStringLiteral("Kitchen"));
    ASSERT_TRUE(waitUntil([&] { return model->name() == QStringLiteral("Kitchen"); }));
    EXPECT_EQ(model->title(), QStringLiteral("Living room")) << "the title stays the opened name";

    // The bad port is followed by a good host. Waiting for the host gives a definite moment at
    // which to check that the port is still 8080.
    model->setPort(QStringLiteral("eighty"));
    model->setHost(QStringLiteral("other.example"));
    ASSERT_TRUE(waitUntil([&] { return model->host() == QStringLiteral("other.example"); }));
    EXPECT_EQ(model->port(), QStringLiteral("8080")) << "a port that is not a number changes nothing";
    model->setPort(QStringLiteral("9090"));
    ASSERT_TRUE(waitUntil([&] { return model->port() == QStringLiteral("9090"); }));
    // The address has no user name yet, so it is added after the password, which must survive the
    // change.
    model->setUsername(QStringLiteral("me"));
    ASSERT_TRUE(waitUntil([&] { return model->username() == QStringLiteral("me"); }));
    EXPECT_EQ(model->password(), QStringLiteral("secret"));
    // All the edits meet in one stored address: from tv.example:8080 with only a password to
    // other.example:9090 with password and user name.
    EXPECT_EQ(stored().providerData.url, QStringLiteral("http://other.example:9090?password=secret&username=me"));

    model->setIntervalDays(3);
    ASSERT_TRUE(waitUntil([&] { return model->intervalDays() == 3; }));
    // Turning off one kind must leave the other two on, since each switch writes its own field.
    model->setMovies(false);
    ASSERT_TRUE(waitUntil([&] { return !model->movies(); }));
    EXPECT_TRUE(model->live());
    EXPECT_TRUE(model->series());
    const PlaylistInfo p = stored();
    // Days in the editor are hours in the store: 3 * 24 = 72.
    EXPECT_EQ(p.refreshPreferences.interval, std::chrono::hours(72));
    EXPECT_FALSE(p.refreshPreferences.movies);
}

TEST_F(PlaylistEditor, CloudSwitchNeedsAnAccountAndStaysLinkedWhenOff) {
    QSignalSpy refused(model.get(), &PlaylistEditorViewModel::cloudRefused);
    model->setCloudSync(true);
    ASSERT_TRUE(!refused.isEmpty() || refused.wait(10000)); // a ready answer may arrive at once
    // The refusal is also shown to the user, as one open dialog.
    EXPECT_EQ(dialogs.openCount(), 1);
    EXPECT_TRUE(std::holds_alternative<CloudSyncOff>(stored().cloudSync)) << "nothing saved";

    // With an account present the same call is accepted; nothing else about the editor has
    // changed.
    auth->accounts.push(Account{QStringLiteral("uid7"), QStringLiteral("me@example.com"), QStringLiteral("Google")});
    model->setCloudSync(true);
    ASSERT_TRUE(waitUntil([&] { return model->cloudSync(); }));
    model->setCloudSync(false);
    ASSERT_TRUE(waitUntil([&] { return !model->cloudSync(); }));
    // Kept in a local because the pointer taken from it below points into this copy.
    const PlaylistInfo p = stored();
    const auto* linked = std::get_if<CloudSyncLinked>(&p.cloudSync);
    // Off after having been on is a different state from never on: CloudSyncLinked with enabled
    // false, which keeps the user id, where CloudSyncOff holds no link.
    ASSERT_TRUE(linked) << "switched off, the playlist stays linked";
    EXPECT_EQ(linked->userId, QStringLiteral("uid7"));
    EXPECT_FALSE(linked->enabled);
}

TEST_F(PlaylistEditor, RefreshIsNotRepeatedWhileItRunsAndDeleteCloses) {
    model->refreshNow();
    ASSERT_EQ(tasks->enqueued.size(), 1);
    // Throws if the queued task is of another kind, so this line also checks the type.
    const auto task = std::get<RefreshPlaylist>(tasks->enqueued.first());
    EXPECT_EQ(task.playlistId, opened.id);
    // The fake reports nothing by itself. The editor learns that the refresh runs only from this
    // pushed state, which has to carry the same task.
    tasks->states->push({TaskState{TaskRunning{}, task}});
    ASSERT_TRUE(waitUntil([&] { return model->refreshing(); }));
    // Ignored while the task runs: the queue still holds the single task from the first call.
    model->refreshNow();
    EXPECT_EQ(tasks->enqueued.size(), 1);
    tasks->states->push({TaskState{TaskSucceeded{}, task}});
    ASSERT_TRUE(waitUntil([&] { return !model->refreshing(); }));

    QSignalSpy closed(model.get(), &PlaylistEditorViewModel::closeRequested);
    model->deletePlaylist();
    // The close request is there as soon as the call returns, before the removal is known to have
    // finished; the wait below covers the removal itself.
    EXPECT_EQ(closed.size(), 1);
    ASSERT_TRUE(waitUntil([&] {
        // Each round starts a new lookup. A playlist that is gone shows as a failed result, not as
        // an empty value.
        auto found = playlists->findById(opened.id);
        return waitFor(found) && found.result().isFailure();
    }));
}

// An import that ends while the user changes rows of its playlist, quicker than the store
// answers: the import's refresh stamp and every change are all stored, whatever order the writes
// take, since each writes only the fields it changes.
TEST_F(SettingsMenu, AnImportEndingWhileTheEditorChangesRowsLosesNothing) {
    FakeXtreamServer server;
    // A start that returns zero has failed, and nothing after it could work.
    ASSERT_NE(server.start(), 0);
    server.setCatalogue({20, 10, 6, 4});
    // Fully encoded, so that reserved characters in the user name or password stay part of their
    // values when the address is taken apart again.
    const QString address = providerUrl(server.baseUrl(), {},
                                        {{QStringLiteral("username"), server.user()}, {QStringLiteral("password"), server.password()}})
                                .toString(QUrl::FullyEncoded);
    const PlaylistInfo opened = savePlaylist(QStringLiteral("XC_ed170002"), QStringLiteral("Living room"), address);
    // Unlike the editor tests above, this one runs the real task client. The function passed first
    // makes the services the import works with. The client itself gets the same playlist
    // repository and service as the editor, so its refresh stamp and the user's changes meet in
    // one store.
    auto spawned = TaskManagerClient::spawn(
        [] {
            registerImportServices(serviceLocator());
            return QtFuture::makeReadyFuture(taskDepsFrom(serviceLocator()));
        },
        TaskWorkerOptions{PlaylistImportOptions{std::chrono::milliseconds(0)}},
        TaskManagerClient::Deps{home, std::make_shared<WatchEpgWorker>(false),
                                playlistsStored, playlists});
    ASSERT_TRUE(waitFor(spawned));
    std::shared_ptr<TaskManagerClient> tasks = spawned.result();
    DialogHost dialogs{nullptr};
    PlaylistEditorViewModel model(PlaylistEditorViewModel::Deps{playlists, sources, auth, tasks, &dialogs}, opened);

    // The moment the import's end arrives (its stamp has just begun), four rows change at once.
    QObject context;
    // Makes the edits happen once, at the first state that is no longer running, even if more
    // states follow.
    bool ended = false;
    auto listening = tasks->handled().subscribe(&context, [&](const TaskState& state) {
        if (state.isRunning() || ended) return;
        ended = true;
        model.setName(QStringLiteral("Kitchen"));
        model.setIntervalDays(3);
        model.setMovies(false);
        model.setUsername(QStringLiteral("me"));
    });
    // Taken before the import starts, so a stamp at or after it can only come from this refresh.
    const qint64 before = Clock::system().nowMs();
    model.refreshNow();
    auto stored = [&] {
        auto found = playlists->findById(opened.id);
        EXPECT_TRUE(waitFor(found));
        return found.result().value();
    };
    // Checks ended first, so the store is not read while the import is still running. The limit is
    // longer than usual because a whole import has to finish.
    ASSERT_TRUE(waitUntil([&] { return ended && stored().refreshPreferences.lastRefresh >= before; }, std::chrono::seconds(30)));
    ASSERT_TRUE(waitUntil([&] { return !stored().refreshPreferences.movies && stored().name == QStringLiteral("Kitchen"); }));
    // One copy for all the checks below, so they describe the same stored state.
    const PlaylistInfo p = stored();
    EXPECT_EQ(p.name, QStringLiteral("Kitchen"));
    EXPECT_EQ(p.refreshPreferences.interval, std::chrono::hours(72));
    EXPECT_FALSE(p.refreshPreferences.movies);
    EXPECT_TRUE(p.refreshPreferences.live);
    EXPECT_GE(p.refreshPreferences.lastRefresh, before);
    // The user name and password share one address field, so changing the first has to carry the
    // second along.
    EXPECT_EQ(queryParameter(QUrl(p.providerData.url), QStringLiteral("username")), QStringLiteral("me"));
    EXPECT_EQ(queryParameter(QUrl(p.providerData.url), QStringLiteral("password")), server.password());
    EXPECT_EQ(p.epgSources.size(), 1) << "the guide source, untouched, stays";
    // The handler refers to local variables of this test, so it is stopped before they go out of
    // scope.
    listening.cancel();
}

} // namespace
} // namespace vireo::test
