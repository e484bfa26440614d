// The account page and the sign-in screen in a real window: the application's root view, its
// navigator and dialogs, the real sign-in service against the authentication emulator and the
// real sync client against the fake sync server.
#include "app/account/registration.h"
#include "app/home/settingpages.h"
#include "app/qmlsetup.h"
#include "app/root/approot.h"
#include "cloud/auth/authserviceimpl.h"
#include "cloud/sync/syncserviceimpl.h"
#include "core/registry/servicelocator.h"
#include "sources/onestream/secretstore.h"
#include "tests/cloud/cloudtestsupport.h"
#include "tests/fakes/releaseserver/fakereleaseserver.h"
#include "tests/fakes/sync/fakesyncserver.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"
#include "ui/dialogs/dialoghost.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>
#include <iostream>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {

struct VersionOnly : PlatformInfo {
    QString applicationVersion() const override { return QStringLiteral("2.4.1"); }
    QString platformName() const override { return QStringLiteral("Linux"); }
    std::optional<QString> releaseId() const override { return std::nullopt; }
};

// The secret store of the test: what the sign-in keeps, in memory.
class SecretMap : public SecretStore {
public:
    QFuture<std::optional<QString>> read(const QString& key) override {
        QMutexLocker lock(&mutex);
        return QtFuture::makeReadyFuture(values.value(key));
    }
    QFuture<void> write(const QString& key, const QString& value) override {
        QMutexLocker lock(&mutex);
        values.insert(key, value);
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> remove(const QString& key) override {
        QMutexLocker lock(&mutex);
        values.remove(key);
        return QtFuture::makeReadyFuture();
    }
    QMutex mutex;
    QHash<QString, std::optional<QString>> values;
};

QString shotPath(const QString& name) {
    return QDir(QStringLiteral(VIREO_SCREENSHOT_DIR)).filePath(name + QStringLiteral(".png"));
}

// The id the browser was sent to, from /auth/apple/<id>.
QString appleRequestId(const QUrl& page) { return page.path().section(u'/', 3); }

class AccountPageWindow : public ::testing::Test {
protected:
    virtual bool cloudConfiguredBuild() const { return true; }

    void SetUp() override {
        const QUrl emulator = authEmulator();
        ASSERT_TRUE(emulator.isValid());
        ASSERT_NE(sync.start(), 0);
        ASSERT_NE(releases.start(), 0);
        releases.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v2.4.1"), QStringLiteral("Same")));
        setDocument();

        auto& r = serviceLocator();
        r.reset();
        auth = std::make_shared<AuthServiceImpl>(FirebaseEndpoints::emulator(emulator, kEmulatorApiKey), secrets, nullptr,
                                                 AppleSignInSetup{sync.baseUrl(), browser, 200ms});
        r.registerInstance<AuthService>(auth);
        r.registerInstance<UrlLauncher>(browser);
        r.registerFactory<SyncService>([this] {
            DeviceIdentity device;
            device.appVersion = [] { return Success(QStringLiteral("2.4.1")); };
            device.deviceId = [] { return Success(QStringLiteral("d1")); };
            device.deviceName = [] { return Success(QStringLiteral("desk")); };
            device.platformName = [] { return Success(QStringLiteral("Linux")); };
            return std::make_shared<SyncServiceImpl>(SyncDeps{SyncApi{sync.baseUrl()}, auth, device, std::nullopt});
        });

        AppRoot::Deps setup;
        setup.releaseSource = {releases.baseUrl(), releases.baseUrl(), releases.organisation()};
        setup.installerPath = dir.filePath(QStringLiteral("Update.exe"));
        setup.platform = std::make_shared<VersionOnly>();
        setup.preferredLanguages = QStringList{QStringLiteral("en_US")};
        setup.homePage = QUrl::fromLocalFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/AccountTestHome.qml"));
        root = AppRoot::install(std::move(setup));
        // The panel's root is the settings menu, whose services this window has not: a blank page.
        root->sidePanel()->addRoute(Route::SettingsMenu, [](const QVariantMap&) {
            return RoutePage{QUrl::fromLocalFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/BlankPanelRoot.qml")),
                             std::make_unique<QObject>()};
        });
        BuildSettings build;
        if (cloudConfiguredBuild()) {
            build.cloud.apiKey = QString::fromLatin1(kEmulatorApiKey);
            build.syncHost = sync.baseUrl().authority();
            build.companionSite = QStringLiteral("https://www.example.com/account");
        }
        registerAccountPages(*root->sidePanel(), *root->dialogs(), r, build);

        engine = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*engine);
        QString error;
        window.reset(createMainAppWindow(*engine, 1280, 800, &error));
        ASSERT_TRUE(window) << error.toStdString();
    }

    void TearDown() override {
        window.reset();
        engine.reset();
        serviceLocator().reset();
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join(u'\n').toStdString();
        if (HasFailure())
            for (const auto& line : log.lines()) std::cerr << "log: " << line.text.toStdString() << '\n';
        const QStringList secretTexts = secretsOfTheRun();
        for (const auto& line : log.lines())
            for (const QString& secret : secretTexts)
                EXPECT_FALSE(line.text.contains(secret)) << "a secret in the log: " << line.text.toStdString();
    }

    // The document the fake server answers (it answers a caller who is signed out, too).
    QByteArray setDocument() {
        using Json = nlohmann::ordered_json;
        auto device = [](const char* id, const char* name, const char* platform) {
            return Json{{"id", id}, {"name", name}, {"customName", ""}, {"firstSeenDate", "2024-01-01T00:00:00Z"},
                        {"lastSeenDate", "2024-01-01T00:00:00Z"}, {"isAllowed", true}, {"platform", platform}};
        };
        Json devices = Json::array({device("d1", "Living-room TV", "androidTv"), device("d2", "Phone", "android"),
                                    device("d3", "Desk", "Windows")});
        const Json document = {{"uid", "u1"}, {"devices", devices}, {"playlists", Json::array()}, {"deletedPlaylists", Json::array()},
                               {"disabledPlaylists", Json::array()}, {"favorites", Json::array()}, {"pending", Json::array()},
                               {"groups", Json::array()}};
        sync.setDocument(document);
        return QByteArray::fromStdString(document.dump());
    }

    // The password, the provider token and every refresh token the session store held.
    QStringList secretsOfTheRun() {
        QStringList out{QString::fromLatin1(kPassword)};
        if (!appleToken.isEmpty()) out << appleToken;
        QMutexLocker lock(&secrets->mutex);
        for (const QString& token : refreshTokens) out << token;
        return out;
    }
    void keepRefreshTokens() {
        QMutexLocker lock(&secrets->mutex);
        for (const auto& v : secrets->values)
            if (v && v->contains(QStringLiteral("refreshToken")))
                refreshTokens << QString::fromStdString(nlohmann::json::parse(v->toStdString())["refreshToken"].get<std::string>());
    }

    QQuickItem* item(const QString& name) {
        QQuickItem* found = nullptr;
        waitUntil([&] { return (found = findItem(window.get(), name)) != nullptr; }, 20s);
        return found;
    }
    bool shown(const QString& name) { return findItem(window.get(), name) != nullptr; }
    void press(const QString& name) {
        QQuickItem* found = item(name);
        ASSERT_TRUE(found) << name.toStdString();
        click(window.get(), found);
    }
    // Lets fades end and saves what the window shows.
    void shoot(const QString& name) {
        ASSERT_TRUE(waitUntilSettled(window.get())) << name.toStdString();
        EXPECT_TRUE(saveScreenshot(window.get(), shotPath(name))) << name.toStdString();
    }
    // The page on top of the side panel's navigator once its transition has ended.
    QString topPage() {
        QQuickItem* navigator = findItem(window.get(), QStringLiteral("settingsNavigator"));
        QObject* panel = findAll(window.get(), QStringLiteral("sidePanel")).value(0);
        if (!navigator || navigator->property("busy").toBool() || !panel || !panel->property("opened").toBool())
            return QString();
        auto* top = navigator->property("currentItem").value<QQuickItem*>();
        return top ? top->objectName() : QString();
    }
    // The card dialog, open and faded in.
    bool cardShown() {
        QObject* card = findAll(window.get(), QStringLiteral("cardDialog")).value(0);
        return card && card->property("opened").toBool() && card->property("opacity").toDouble() == 1.0;
    }
    // Opens the side panel on a route, as the home frame does.
    void openPanel(Route::Page route) {
        QQuickItem* home = item(QStringLiteral("testHome"));
        ASSERT_TRUE(home);
        ASSERT_TRUE(QMetaObject::invokeMethod(home, "openOn", Q_ARG(QVariant, int(route))));
    }
    // The user leaves the page on top of the side panel with its back button.
    void back() {
        QQuickItem* navigator = findItem(window.get(), QStringLiteral("settingsNavigator"));
        ASSERT_TRUE(navigator);
        auto* top = navigator->property("currentItem").value<QQuickItem*>();
        ASSERT_TRUE(top);
        auto* button = top->findChild<QQuickItem*>(QStringLiteral("backButton"));
        ASSERT_TRUE(button && button->isVisible());
        click(window.get(), button);
    }
    int openDialogs() const { return root->dialogs()->openCount(); }
    // Presses the alert's button with that text.
    void pressAlert(const QString& text) {
        ASSERT_TRUE(waitUntil([&] {
            for (QObject* action : findAll(window.get(), QStringLiteral("alertAction")))
                if (action->property("text").toString() == text) return true;
            return false;
        }, 20s)) << text.toStdString();
        for (QObject* action : findAll(window.get(), QStringLiteral("alertAction")))
            if (action->property("text").toString() == text) return click(window.get(), qobject_cast<QQuickItem*>(action));
    }
    QString mail(const char* name) const { return QString::fromLatin1(name) + u'.' + m_run + QStringLiteral("@example.com"); }

    static constexpr const char* kPassword = "Window-s3cret-Pa55";
    QString m_run = QUuid::createUuid().toString(QUuid::Id128).left(12);
    LogCapture log;
    QmlWarningCapture warnings;
    QTemporaryDir dir;
    FakeSyncServer sync;
    FakeReleaseServer releases;
    std::shared_ptr<SecretMap> secrets = std::make_shared<SecretMap>();
    std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
    std::shared_ptr<AuthServiceImpl> auth;
    AppRoot* root = nullptr;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QStringList refreshTokens;
    QString appleToken;
};

class UnconfiguredAccountPageWindow : public AccountPageWindow {
protected:
    bool cloudConfiguredBuild() const override { return false; }
};

} // namespace

TEST_F(AccountPageWindow, AccountPageSignsInOnACardSwitchesCloudSyncAndSignsOut) {
    const QString uid = createEmulatorUser(mail("win"), QString::fromLatin1(kPassword));
    setEmulatorClaims(uid, {{"sync_enabled", false}});
    // Like the real server, the fake refuses the document to a caller without a token.
    const QByteArray document = setDocument();
    sync.setAnswer("GET", QStringLiteral("/sync/user"), SyncAnswer{401, "no token", "text/plain"});

    openPanel(Route::MyAccount);
    ASSERT_TRUE(waitUntil([&] { return topPage() == QStringLiteral("myAccountPage"); }, 20s));
    ASSERT_TRUE(item(QStringLiteral("signedOutView")));
    EXPECT_FALSE(shown(QStringLiteral("signedInView")));
    shoot(QStringLiteral("AccountPage-signed-out"));

    // Signed out, the page opens the sign-in screen on a card.
    press(QStringLiteral("signInButton"));
    ASSERT_TRUE(waitUntil([&] { return cardShown(); }, 20s));
    ASSERT_TRUE(item(QStringLiteral("signInScreen")));
    EXPECT_EQ(openDialogs(), 1);
    shoot(QStringLiteral("SignIn-card"));

    // The companion site opens in the browser.
    press(QStringLiteral("forgottenPasswordLink"));
    ASSERT_EQ(browser->opened.size(), 1);
    EXPECT_EQ(browser->opened[0], QUrl(QStringLiteral("https://www.example.com/account")));

    // Empty fields go to the service as they are; its refusal is shown and the screen stays.
    press(QStringLiteral("submitButton"));
    QQuickItem* alertText = item(QStringLiteral("alertText"));
    ASSERT_TRUE(alertText);
    EXPECT_TRUE(alertText->property("text").toString().startsWith(QStringLiteral("Message: ")))
        << alertText->property("text").toString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("busyCard")); }));
    shoot(QStringLiteral("SignIn-error"));
    pressAlert(QStringLiteral("Ok"));
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 1; }, 20s));
    EXPECT_TRUE(shown(QStringLiteral("signInScreen")));

    // A Google sign-in that cannot start (this build has no client) starts after a second, is
    // busy until its failure, shows it and leaves the screen usable.
    press(QStringLiteral("googleButton"));
    ASSERT_TRUE(item(QStringLiteral("alertText")));
    EXPECT_TRUE(item(QStringLiteral("alertText"))->property("text").toString().startsWith(QStringLiteral("Message: ")));
    pressAlert(QStringLiteral("Ok"));
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 1 && !shown(QStringLiteral("busyCard")); }, 20s));

    // The right e-mail and password: the card closes and the page shows the account.
    item(QStringLiteral("emailField"))->setProperty("text", mail("win"));
    item(QStringLiteral("passwordField"))->setProperty("text", QString::fromLatin1(kPassword));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 0; }, 30s));
    ASSERT_TRUE(item(QStringLiteral("signedInView")));
    keepRefreshTokens();
    EXPECT_FALSE(shown(QStringLiteral("signedOutView")));
    EXPECT_EQ(item(QStringLiteral("emailRow"))->property("title").toString(), QStringLiteral("Email: ") + mail("win"));
    EXPECT_EQ(item(QStringLiteral("userIdRow"))->property("title").toString(), QStringLiteral("ID: ") + uid);
    // The devices were read when the page opened, signed out: none until the next switch change.
    EXPECT_FALSE(shown(QStringLiteral("devicesSection")));
    EXPECT_FALSE(item(QStringLiteral("cloudSwitch"))->property("checked").toBool());
    shoot(QStringLiteral("AccountPage-signed-in"));

    // The switch: busy for 2 s plus the call, then the flag and the devices the server has now.
    setEmulatorClaims(uid, {{"sync_enabled", true}});
    sync.setAnswer("GET", QStringLiteral("/sync/user"), SyncAnswer{200, document});
    press(QStringLiteral("cloudSwitch"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("busyCard")); }, 5s));
    EXPECT_FALSE(item(QStringLiteral("cloudSwitch"))->property("checked").toBool()) << "the old flag until it is read";
    // A second change while busy is ignored.
    press(QStringLiteral("cloudSwitch"));
    shoot(QStringLiteral("AccountPage-busy"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("devicesSection")); }, 30s));
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("busyCard")); }, 10s));
    EXPECT_TRUE(item(QStringLiteral("cloudSwitch"))->property("checked").toBool());
    EXPECT_EQ(sync.requests("/sync/toggle").size(), 1);
    EXPECT_EQ(item(QStringLiteral("deviceRow1"))->property("title").toString(), QStringLiteral("Phone"));
    shoot(QStringLiteral("AccountPage-devices"));

    // The user id goes to the clipboard, and the window says so at its bottom.
    press(QStringLiteral("userIdRow"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), uid);
    ASSERT_TRUE(item(QStringLiteral("copiedMessage")));
    shoot(QStringLiteral("AccountPage-id-copied"));

    // Sign-out: the page turns to the signed-out view, the session leaves the secret store.
    press(QStringLiteral("signOutRow"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("signedOutView")); }, 20s));
    QMutexLocker lock(&secrets->mutex);
    EXPECT_FALSE(secrets->values.value(AuthServiceImpl::kSessionKey).has_value());
}

TEST_F(AccountPageWindow, AccountPageDeletesTheAccountOnlyAfterTheConfirmation) {
    createEmulatorUser(mail("del"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(awaitResult(auth->signIn(EmailPasswordSignIn{mail("del"), QString::fromLatin1(kPassword)})).isSuccess());
    keepRefreshTokens();
    openPanel(Route::MyAccount);
    ASSERT_TRUE(waitUntil([&] { return topPage() == QStringLiteral("myAccountPage"); }, 20s));
    ASSERT_TRUE(item(QStringLiteral("signedInView")));

    press(QStringLiteral("deleteRow"));
    ASSERT_TRUE(item(QStringLiteral("alertText")));
    EXPECT_EQ(item(QStringLiteral("alertText"))->property("text").toString(),
              QStringLiteral("This action cannot be reverted, please confirm your choice"));
    shoot(QStringLiteral("AccountPage-delete-confirmation"));
    pressAlert(QStringLiteral("Cancel"));
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 0; }, 20s));
    EXPECT_TRUE(shown(QStringLiteral("signedInView"))) << "still signed in";

    press(QStringLiteral("deleteRow"));
    pressAlert(QStringLiteral("Submit"));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("signedOutView")); }, 30s));
    // The emulator no longer knows the user.
    EXPECT_FALSE(awaitResult(auth->signIn(EmailPasswordSignIn{mail("del"), QString::fromLatin1(kPassword)})).isSuccess());
}

TEST_F(AccountPageWindow, SignInScreenWithAppleThroughTheBrowserAndTheTopic) {
    QSignalSpy subscribed(&sync, &FakeSyncServer::subscribed);
    openPanel(Route::SignIn);
    ASSERT_TRUE(waitUntil([&] { return topPage() == QStringLiteral("signInScreen"); }, 20s));
    shoot(QStringLiteral("SignIn-screen"));

    // The browser opens the sync server's Apple page; the answer comes on the request's topic.
    press(QStringLiteral("appleButton"));
    ASSERT_TRUE(waitUntil([&] { return !subscribed.isEmpty(); }, 20s));
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("busyCard")); }));
    shoot(QStringLiteral("SignIn-busy"));
    ASSERT_EQ(browser->opened.size(), 1);
    const QString id = appleRequestId(browser->opened[0]);
    appleToken = fakeProviderIdToken(QStringLiteral("apple-") + m_run, mail("apple"));
    const nlohmann::json message = {{"id_token", appleToken.toStdString()}, {"code", "c0de"}};
    EXPECT_EQ(sync.publish("/topic/auth/apple/" + id.toLatin1(), QByteArray::fromStdString(message.dump())), 1);

    // Signed in: the screen pops itself, the topic's client ends.
    ASSERT_TRUE(waitUntil([&] { return topPage() != QStringLiteral("signInScreen"); }, 30s));
    keepRefreshTokens();
    const auto account = auth->currentAccount();
    ASSERT_TRUE(waitFor(account));
    ASSERT_TRUE(account.result().has_value());
    EXPECT_EQ(account.result()->provider, QStringLiteral("Apple"));
    ASSERT_TRUE(waitUntil([&] { return sync.openSockets() == 0; }, 20s));

    // Leaving the screen while an Apple sign-in waits ends its client.
    subscribed.clear();
    openPanel(Route::SignIn);
    ASSERT_TRUE(waitUntil([&] { return topPage() == QStringLiteral("signInScreen"); }, 20s));
    press(QStringLiteral("appleButton"));
    ASSERT_TRUE(waitUntil([&] { return !subscribed.isEmpty(); }, 20s));
    back();
    ASSERT_TRUE(waitUntil([&] { return sync.openSockets() == 0; }, 20s));
    EXPECT_EQ(openDialogs(), 0) << "an abandoned sign-in reports nothing";
}

TEST_F(UnconfiguredAccountPageWindow, SignInScreenOfABuildWithoutCloudSettingsSaysSo) {
    openPanel(Route::SignIn);
    ASSERT_TRUE(waitUntil([&] { return topPage() == QStringLiteral("signInScreen"); }, 20s));
    EXPECT_EQ(item(QStringLiteral("invitation"))->property("text").toString(),
              QStringLiteral("Cloud sign-in is not configured in this build"));
    for (const char* name : {"appleButton", "googleButton", "submitButton", "registerLink"})
        EXPECT_FALSE(item(QString::fromLatin1(name))->isEnabled()) << name;
    shoot(QStringLiteral("SignIn-not-configured"));
    press(QStringLiteral("submitButton"));
    press(QStringLiteral("appleButton"));
    QCoreApplication::processEvents(); // a disabled button takes no press: nothing starts, now or later
    EXPECT_EQ(openDialogs(), 0) << "nothing was sent";
    EXPECT_TRUE(browser->opened.isEmpty());
    EXPECT_EQ(sync.openSockets(), 0);
}
