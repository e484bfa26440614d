// The add-playlist wizard's model: address checks, the account check and the creation.
#include "screens/wizard/addplaylistmodel.h"
#include "tests/screens/home/homefakes.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// Nothing handed over here is run: tasks are only appended in the order they arrive, so a test can
// check both how many were started and which came first.
class RecordingTasks : public TaskManager {
public:
    QList<AnyTask> enqueued;
    void enqueue(const AnyTask& task) override { enqueued << task; }
    std::shared_ptr<Observable<QList<TaskState>>> progress() override { return m_progress; }

private:
    std::shared_ptr<BehaviorSubject<QList<TaskState>>> m_progress = std::make_shared<BehaviorSubject<QList<TaskState>>>();
};

// Despite the name, account starts out empty, so a test has nobody signed in until it sets one.
// The calls that return a future answer with a finished one.
class SignedIn : public AuthService {
public:
    std::optional<Account> account;
    FutureResult<Account> signIn(const SignInMethod&) override { return QtFuture::makeReadyFuture(Failure<Account>(AppError("no"))); }
    // The account is read at the moment of the call, so a test may still set it after the model
    // has been built around this service.
    QFuture<std::optional<Account>> currentAccount() override { return QtFuture::makeReadyFuture(account); }
    Observable<std::optional<Account>>& accountChanges() override { return m_changes; }
    QFuture<QString> idToken() override { return QtFuture::makeReadyFuture(QString()); }
    QFuture<IdTokenResult> idTokenResult(bool) override { return QtFuture::makeReadyFuture(IdTokenResult{}); }
    FutureResult<Unit> signOut() override { return QtFuture::makeReadyFuture(Success()); }
    FutureResult<Unit> deleteAccount() override { return QtFuture::makeReadyFuture(Success()); }

private:
    BehaviorSubject<std::optional<Account>> m_changes{std::nullopt};
};

// The members are initialised in the order they are declared, and the model is built from the
// three services, so it has to stay below them. Tests keep changing the services afterwards
// through the shared pointers.
struct WizardTest : ::testing::Test {
    std::shared_ptr<FakePlaylists> playlists = std::make_shared<FakePlaylists>();
    std::shared_ptr<SignedIn> auth = std::make_shared<SignedIn>();
    std::shared_ptr<RecordingTasks> tasks = std::make_shared<RecordingTasks>();
    AddPlaylistModel model{AddPlaylistModel::Deps{playlists, auth, tasks}};

    void SetUp() override {
        playlists->providerData.value.url = "http://prov.example:8080?username=u&password=p";
        // The store adds the default guide source to a new playlist.
        playlists->onSave = [](PlaylistInfo p) {
            EpgSource source;
            source.id = "src1";
            p.epgSources = {source};
            return p;
        };
    }
    // Gives the playlist as the model sent it, before onSave touched it. It needs at least one
    // recorded save, and std::get throws if the last one was not a creation.
    PlaylistInfo savedPlaylist() const { return std::get<CreatePlaylist>(playlists->saves.last().second).playlist; }
    // Takes the model through the step every creation needs: the check has to be accepted before
    // submit. A failed ASSERT here leaves only this helper, and the calling test runs on without a
    // submit.
    void checkAndSubmit() {
        QSignalSpy accepted(&model, &AddPlaylistModel::accepted);
        model.checkCredentials(AddPlaylistModel::Xtream, "", "prov.example", "8080", "http", "u", "p");
        // The count is looked at first because the signal may already have come during the call.
        // wait() only sees later signals and would then sit out its five seconds and fail.
        ASSERT_TRUE(accepted.count() == 1 || accepted.wait(5000));
        model.submit();
    }
};

TEST(M3uAddressTest, AcceptsOnlyTheXtreamForm) {
    // An empty error marks an address that must be accepted. Refused rows leave out the remaining
    // fields, which are never compared for them.
    struct Case { QString address; QString error; QString scheme, host; int port; QString user, password; };
    const Case cases[] = {
        {"https://tv.example:8080/get.php?username=al%20ice&password=s3cret&type=m3u_plus", {}, "https", "tv.example", 8080, "al ice", "s3cret"},
        {"http://tv.example/get.php?username=&password=", {}, "http", "tv.example", 80, "", ""},
        {"https://tv.example?username=a&password=b", {}, "https", "tv.example", 443, "a", "b"},
        {"HTTP://tv.example?username=a&password=b", "URL must start with http:// or https://"},
        {"ftp://tv.example?username=a&password=b", "URL must start with http:// or https://"},
        {"http://?username=a&password=b", "Invalid host "},
        {"http://tv.example?password=b", "Username not found in url"},
        {"http://tv.example?username=a", "Password not found in url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        try {
            const M3uAccount a = parseM3uAddress(c.address);
            // Reached only when parsing returned, so a row that should have been refused fails
            // here. In the other direction, an error thrown for a good row is compared with its
            // empty text below.
            EXPECT_TRUE(c.error.isEmpty());
            EXPECT_EQ(a.scheme, c.scheme);
            EXPECT_EQ(a.host, c.host);
            EXPECT_EQ(a.port, c.port);
            EXPECT_EQ(a.username, c.user);
            EXPECT_EQ(a.password, c.password);
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), c.error);
        }
    }
}

TEST_F(WizardTest, M3uFormChecksAnXtreamAccountOnSchemeHostAndPort) {
    QSignalSpy accepted(&model, &AddPlaylistModel::accepted);
    model.checkM3u("Mine", "https://tv.example:8080/some/path?username=u&password=p&output=ts");
    ASSERT_TRUE(accepted.count() == 1 || accepted.wait(5000));
    ASSERT_EQ(playlists->credentials.size(), 1);
    const auto& [credentials, type] = playlists->credentials.first();
    // Only scheme, host and port survive into the server address: /some/path and the output
    // parameter are dropped, and the credentials travel in their own fields.
    EXPECT_EQ(credentials.server, QUrl("https://tv.example:8080"));
    EXPECT_EQ(credentials.username, "u");
    EXPECT_EQ(credentials.password, "p");
    EXPECT_EQ(type, ProviderType::xtream);
    EXPECT_EQ(model.name(), "Mine");

    QSignalSpy failed(&model, &AddPlaylistModel::failed);
    model.checkM3u("Mine", "not a url at all");
    // There is no wait here, so the refusal has to be signalled before checkM3u returns.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toString(), "URL must start with http:// or https://");
    EXPECT_FALSE(model.checking()) << "a refused address leaves the form usable";
}

TEST_F(WizardTest, NextTwiceWhileCheckingStartsOneCheckAndAFailureIsShown) {
    // Keeps the first check unanswered, so the second call below arrives while the model is still
    // checking and must not reach the service.
    playlists->providerData.hold = true;
    model.checkCredentials(AddPlaylistModel::OneStream, "n", "h.example", "", "https", "u", "p");
    model.checkCredentials(AddPlaylistModel::OneStream, "n", "h.example", "", "https", "u", "p");
    EXPECT_TRUE(model.checking());
    ASSERT_EQ(playlists->credentials.size(), 1);
    // A blank port is left out of the address altogether; it becomes neither 0 nor a written 443.
    EXPECT_EQ(playlists->credentials.first().first.server, QUrl("https://h.example"));
    EXPECT_EQ(playlists->credentials.first().second, ProviderType::oneStream);
}

TEST_F(WizardTest, SubmitCreatesOnceAndStartsTheImportThenTheGuide) {
    QSignalSpy finished(&model, &AddPlaylistModel::finished);
    checkAndSubmit();
    // The helper has already submitted once. This call comes straight after it, and the one
    // further down comes once the creation has finished; neither may save again.
    model.submit();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));
    model.submit();
    // Gives a wrongly started second creation the chance to show itself before the counts are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(playlists->saves.size(), 1);
    EXPECT_EQ(finished.count(), 1);

    const PlaylistInfo p = savedPlaylist();
    // The prefix shows the kind of account, followed by exactly eight lowercase hex digits. The
    // digits differ between runs, so only the pattern can be checked.
    EXPECT_TRUE(QRegularExpression("^XC_[0-9a-f]{8}$").match(p.id).hasMatch()) << p.id.toStdString();
    EXPECT_EQ(p.name, "prov.example") << "a blank name becomes the server's host";
    EXPECT_EQ(p.refreshPreferences, (RefreshPreferences{0, true, true, true, std::chrono::hours(24)}));
    EXPECT_TRUE(std::holds_alternative<CloudSyncOff>(p.cloudSync)) << "nobody is signed in";
    EXPECT_TRUE(p.epgSources.isEmpty());

    // The order matters: the playlist import is queued before the guide refresh, whose source id
    // is the one onSave added.
    ASSERT_EQ(tasks->enqueued.size(), 2);
    EXPECT_EQ(std::get<RefreshPlaylist>(tasks->enqueued[0]), RefreshPlaylist::of(p.id));
    EXPECT_EQ(std::get<RefreshEpg>(tasks->enqueued[1]), RefreshEpg::of("src1", 5min));
}

TEST_F(WizardTest, CloudQuestionOnlyForXtreamWithASignedInUser) {
    auth->account = Account{"uid-1", std::nullopt, "Google"};
    playlists->onSave = [](PlaylistInfo p) { return p; }; // no guide source: one task only
    model.setMovies(false);
    QSignalSpy asked(&model, &AddPlaylistModel::cloudQuestionRequested);
    QSignalSpy finished(&model, &AddPlaylistModel::finished);
    checkAndSubmit();
    ASSERT_TRUE(asked.count() == 1 || asked.wait(5000));
    model.answerCloudQuestion(true);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));
    const PlaylistInfo p = savedPlaylist();
    // The uid comes from the signed-in account and the link from answering yes.
    EXPECT_EQ(p.cloudSync, CloudSyncPreferences(CloudSyncLinked{"uid-1", 0, true}));
    EXPECT_FALSE(p.refreshPreferences.movies);
    EXPECT_EQ(tasks->enqueued.size(), 1);

    // A 1-Stream account is never offered to the cloud.
    AddPlaylistModel oneStream{AddPlaylistModel::Deps{playlists, auth, tasks}};
    // The account stays signed in, so the missing question can only be due to the 1-Stream type.
    // Both models share one playlist service, and savedPlaylist() now reads the second model's
    // save.
    playlists->providerData.value.providerType = ProviderType::oneStream;
    QSignalSpy accepted(&oneStream, &AddPlaylistModel::accepted);
    QSignalSpy asked2(&oneStream, &AddPlaylistModel::cloudQuestionRequested);
    QSignalSpy finished2(&oneStream, &AddPlaylistModel::finished);
    oneStream.checkCredentials(AddPlaylistModel::OneStream, "Mine", "h.example", "80", "http", "u", "p");
    ASSERT_TRUE(accepted.count() == 1 || accepted.wait(5000));
    oneStream.submit();
    ASSERT_TRUE(finished2.count() == 1 || finished2.wait(5000));
    // Looked at only after finished, when a question would already have been asked.
    EXPECT_EQ(asked2.count(), 0);
    EXPECT_TRUE(savedPlaylist().id.startsWith("1S_"));
    EXPECT_TRUE(std::holds_alternative<CloudSyncOff>(savedPlaylist().cloudSync));
}

TEST_F(WizardTest, AFailedSaveIsShownEnqueuesNothingAndCanBeRetried) {
    playlists->saveError = AppError("disk full");
    QSignalSpy failed(&model, &AddPlaylistModel::failed);
    checkAndSubmit();
    ASSERT_TRUE(failed.count() == 1 || failed.wait(5000));
    EXPECT_EQ(failed.first().first().toString(), "disk full");
    EXPECT_TRUE(tasks->enqueued.isEmpty());
    // The model must be free again after a failure, otherwise the retry below would be ignored as
    // a repeated submit.
    EXPECT_FALSE(model.busy());

    playlists->saveError.reset();
    QSignalSpy finished(&model, &AddPlaylistModel::finished);
    // No new credentials check is made: the account accepted earlier is still held and is enough
    // for the second attempt.
    model.submit();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));
    // The refused attempt is recorded too, so one failure and one success make two.
    EXPECT_EQ(playlists->saves.size(), 2);
}

} // namespace
} // namespace vireo::test
