// The settings menu's view model against the real playlist and guide-source stores.
#include "core/paths.h"
#include "screens/settings/settingsviewmodel.h"
#include "tests/sources/tasks/importservices.h"
#include "tests/testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

// The sign-in state, changed by the test.
class TestAuth : public AuthService {
public:
    QFuture<std::optional<Account>> currentAccount() override { return QtFuture::makeReadyFuture(accounts.value()); }
    Observable<std::optional<Account>>& accountChanges() override { return accounts; }
    QFuture<QString> idToken() override { return QtFuture::makeReadyFuture(QString()); }
    FutureResult<Unit> signOut() override { return QtFuture::makeReadyFuture(Result<Unit>::success(Unit{})); }
    FutureResult<Unit> deleteAccount() override { return signOut(); }
    BehaviorSubject<std::optional<Account>> accounts{std::optional<Account>()};
};

class SettingsMenu : public ::testing::Test {
protected:
    void SetUp() override {
        overrideApplicationDirectory(dir.filePath(QStringLiteral("app")));
        serviceLocator().reset();
        registerImportServices(serviceLocator());
        playlists = serviceLocator().get<PlaylistService>();
        sources = serviceLocator().get<EpgService>();
    }
    void TearDown() override {
        playlists.reset();
        sources.reset();
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
    }
    std::unique_ptr<SettingsViewModel> make(QFuture<Result<QString>> version, LegalPages legal = {}) {
        return std::make_unique<SettingsViewModel>(playlists, sources, auth, version, legal,
                                                   [this](const QUrl& url) { opened << url; return true; });
    }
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
    static QStringList titles(const SettingsEntryModel& m) {
        QStringList out;
        for (const auto& row : m.rows()) out << row.title + QLatin1Char('|') + row.value;
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<PlaylistService> playlists;
    std::shared_ptr<EpgService> sources;
    std::shared_ptr<TestAuth> auth = std::make_shared<TestAuth>();
    QList<QUrl> opened;
};

TEST_F(SettingsMenu, ListsFollowTheStore) {
    auto model = make(QtFuture::makeReadyFuture(Result<QString>::success(QStringLiteral("1.2.3"))));
    ASSERT_TRUE(waitUntil([&] { return model->versionText() == QStringLiteral("v-1.2.3"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(model->playlists()->count(), 0);
    EXPECT_EQ(model->sources()->count(), 0);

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

    auto renamed = playlists->findById(QStringLiteral("XC_aaaa0001"));
    ASSERT_TRUE(waitFor(renamed));
    PlaylistInfo p = renamed.result().value();
    p.name = QStringLiteral("Renamed");
    ASSERT_TRUE(waitFor(playlists->save(p.id, UpdatePlaylist{p})));
    ASSERT_TRUE(waitUntil([&] { return titles(*model->playlists()).contains(QStringLiteral("Renamed|tv.example")); }));
    ASSERT_TRUE(waitFor(playlists->remove(QStringLiteral("XC_aaaa0002"), false)));
    ASSERT_TRUE(waitUntil([&] { return model->playlists()->count() == 1; }));
}

TEST_F(SettingsMenu, VersionAccountAndLegalPages) {
    QPromise<Result<QString>> version;
    auto model = make(version.future(), LegalPages{QStringLiteral("legal.example"), QStringLiteral("maker")});
    EXPECT_EQ(model->versionText(), QStringLiteral("v-")) << "while the version is not known";
    version.start();
    version.addResult(Result<QString>::failure(AppError(QStringLiteral("no version"))));
    version.finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->versionText(), QStringLiteral("v-"));

    EXPECT_EQ(model->accountEmail(), QString());
    auth->accounts.push(Account{QStringLiteral("uid1"), QStringLiteral("me@example.com"), QStringLiteral("Google")});
    ASSERT_TRUE(waitUntil([&] { return model->accountEmail() == QStringLiteral("me@example.com"); }));
    auth->accounts.push(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return model->accountEmail().isEmpty(); })) << "signed out";

    EXPECT_TRUE(model->openTermsOfUse());
    EXPECT_TRUE(model->openPrivacyPolicy());
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://legal.example/maker/mobile_eula/")),
                                   QUrl(QStringLiteral("https://legal.example/maker/privacy_policy/"))}));

    auto unconfigured = make(QtFuture::makeReadyFuture(Result<QString>::success(QStringLiteral("1"))));
    EXPECT_FALSE(unconfigured->openTermsOfUse()) << "a build without the legal host opens nothing";
    EXPECT_EQ(opened.size(), 2);
}

} // namespace
} // namespace vireo::test
