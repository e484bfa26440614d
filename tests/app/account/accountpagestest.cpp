// The sign-in screen and the account page in a real window: the application's root view and
// navigator, the real sign-in service against the authentication emulator and the real sync
// client against the fake sync server.
#include "app/account/accountpages.h"
#include "app/qmlsetup.h"
#include "app/root/approot.h"
#include "cloud/auth/authserviceimpl.h"
#include "cloud/sync/syncserviceimpl.h"
#include "sources/onestream/secretstore.h"
#include "tests/cloud/cloudtestsupport.h"
#include "tests/fakes/releaseserver/fakereleaseserver.h"
#include "tests/fakes/sync/fakesyncserver.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {

struct VersionOnly : PlatformInfo {
    QString applicationVersion() const override { return QStringLiteral("2.4.1"); }
    QString platformName() const override { return QStringLiteral("Linux"); }
    std::optional<QString> releaseId() const override { return std::nullopt; }
};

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

class AccountPagesWindow : public ::testing::Test {
protected:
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
            return std::make_shared<SyncServiceImpl>(SyncContext{SyncApi{sync.baseUrl()}, auth, device, std::nullopt});
        });

        AppRoot::Setup setup;
        setup.releaseSource = {releases.baseUrl(), releases.baseUrl(), releases.organisation()};
        setup.installerPath = dir.filePath(QStringLiteral("Update.exe"));
        setup.platform = std::make_shared<VersionOnly>();
        setup.preferredLanguages = QStringList{QStringLiteral("en_US")};
        root = AppRoot::install(std::move(setup));

        engine = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*engine);
        QQmlComponent component(engine.get());
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Vireo.App.Root
            ApplicationWindow {
                width: 1280; height: 800; visible: true
                MainApp { anchors.fill: parent }
            })",
                          QUrl(QStringLiteral("qrc:/accountpagestest.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pages.navigator = root->navigator();
        pages.dialogs = root->dialogs();
        pages.build.cloud.apiKey = QString::fromLatin1(kEmulatorApiKey);
        pages.build.syncHost = sync.baseUrl().authority();
        pages.build.companionSite = QStringLiteral("https://www.example.com/account");
    }

    void TearDown() override {
        window.reset();
        engine.reset();
        serviceLocator().reset();
        const QStringList secretTexts = secretsOfTheRun();
        for (const auto& line : log.lines())
            for (const QString& secret : secretTexts)
                EXPECT_FALSE(line.text.contains(secret)) << "a secret in the log: " << line.text.toStdString();
    }

    void setDocument(bool withDevices = true) {
        using Json = nlohmann::ordered_json;
        auto device = [](const char* id, const char* name, const char* platform) {
            return Json{{"id", id}, {"name", name}, {"customName", ""}, {"firstSeenDate", "2024-01-01T00:00:00Z"},
                        {"lastSeenDate", "2024-01-01T00:00:00Z"}, {"isAllowed", true}, {"platform", platform}};
        };
        Json devices = withDevices ? Json::array({device("d1", "Living-room TV", "androidTv"), device("d2", "Phone", "android"),
                                                  device("d3", "Desk", "Windows")})
                                   : Json::array();
        sync.setDocument({{"uid", "u1"}, {"devices", devices}, {"playlists", Json::array()}, {"deletedPlaylists", Json::array()},
                          {"disabledPlaylists", Json::array()}, {"favorites", Json::array()}, {"pending", Json::array()},
                          {"groups", Json::array()}});
    }

    QStringList secretsOfTheRun() {
        QStringList out{QString::fromLatin1(kPassword)};
        QMutexLocker lock(&secrets->mutex);
        for (const auto& v : secrets->values)
            if (v && v->contains("refreshToken"))
                out << QString::fromStdString(nlohmann::json::parse(v->toStdString())["refreshToken"].get<std::string>());
        return out;
    }

    QQuickItem* item(const QString& name) {
        QQuickItem* found = nullptr;
        waitUntil([&] { return (found = findItem(window.get(), name)) != nullptr; }, 20s);
        return found;
    }
    void press(const QString& name) {
        QQuickItem* found = item(name);
        ASSERT_TRUE(found) << name.toStdString();
        click(window.get(), found);
    }
    // Shows the page for a moment, so that its fade-ins end, and saves the shot.
    void shoot(const QString& name) {
        QTest::qWait(400);
        EXPECT_TRUE(saveScreenshot(window.get(), shotPath(name))) << name.toStdString();
    }
    bool onTop(const QString& name) {
        QQuickItem* navigator = findItem(window.get(), QStringLiteral("appNavigator"));
        auto* top = navigator ? navigator->property("currentItem").value<QQuickItem*>() : nullptr;
        return top && top->objectName() == name;
    }
    QString mail(const char* name) const { return QString::fromLatin1(name) + u'.' + m_run + QStringLiteral("@example.com"); }

    static constexpr const char* kPassword = "Window-s3cret-Pa55";
    QString m_run = QUuid::createUuid().toString(QUuid::Id128).left(12);
    LogCapture log;
    QTemporaryDir dir;
    FakeSyncServer sync;
    FakeReleaseServer releases;
    std::shared_ptr<SecretMap> secrets = std::make_shared<SecretMap>();
    std::shared_ptr<RecordingBrowser> browser = std::make_shared<RecordingBrowser>();
    std::shared_ptr<AuthServiceImpl> auth;
    AppRoot* root = nullptr;
    AccountPagesSetup pages;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace

TEST_F(AccountPagesWindow, SignInFromTheAccountPageThenSwitchCloudSyncAndSignOut) {
    const QString uid = createEmulatorUser(mail("win"), QString::fromLatin1(kPassword));
    setEmulatorClaims(uid, {{"sync_enabled", false}});

    openAccountPage(pages);
    ASSERT_TRUE(waitUntil([&] { return onTop(QStringLiteral("myAccountPage")); }, 20s));
    ASSERT_TRUE(item(QStringLiteral("signedOutView")));
    shoot(QStringLiteral("AccountPage-signed-out"));

    // The signed-out page opens the sign-in screen.
    press(QStringLiteral("signInButton"));
    ASSERT_TRUE(waitUntil([&] { return onTop(QStringLiteral("signInScreen")); }, 20s));
    shoot(QStringLiteral("SignIn-screen"));

    // The companion site opens in the browser.
    press(QStringLiteral("forgottenPasswordLink"));
    ASSERT_EQ(browser->opened.size(), 1);
    EXPECT_EQ(browser->opened[0], QUrl(QStringLiteral("https://www.example.com/account")));

    // Empty fields go to the service as they are; its refusal is shown and the screen stays.
    press(QStringLiteral("submitButton"));
    QQuickItem* alertText = item(QStringLiteral("alertText"));
    ASSERT_TRUE(alertText);
    EXPECT_TRUE(alertText->property("text").toString().startsWith(QStringLiteral("Message: "))) << alertText->property("text").toString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !findItem(window.get(), QStringLiteral("busyCard")); }));
    shoot(QStringLiteral("SignIn-error"));
    press(QStringLiteral("alertAction"));
    ASSERT_TRUE(waitUntil([&] { return root->dialogs()->openCount() == 0; }, 20s));
    EXPECT_TRUE(onTop(QStringLiteral("signInScreen")));

    // The right e-mail and password: the screen closes and the page shows the account.
    item(QStringLiteral("emailField"))->setProperty("text", mail("win"));
    item(QStringLiteral("passwordField"))->setProperty("text", QString::fromLatin1(kPassword));
    press(QStringLiteral("submitButton"));
    ASSERT_TRUE(waitUntil([&] { return onTop(QStringLiteral("myAccountPage")); }, 30s));
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("signedInView")) != nullptr; }, 20s));
    QQuickItem* email = item(QStringLiteral("emailRow"));
    ASSERT_TRUE(email);
    EXPECT_TRUE(email->property("label").toString().endsWith(mail("win")));
    EXPECT_EQ(item(QStringLiteral("userIdRow"))->property("text").toString(), QStringLiteral("ID: ") + uid);
    // The devices were read when the page opened, signed out: none until the next switch change.
    EXPECT_FALSE(findItem(window.get(), QStringLiteral("devicesSection")));
    shoot(QStringLiteral("AccountPage-signed-in"));

    // The switch: busy for 2 s plus the call, then the flag and the devices the server has now.
    setEmulatorClaims(uid, {{"sync_enabled", true}});
    press(QStringLiteral("cloudSwitch"));
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("busyCard")) != nullptr; }, 5s));
    shoot(QStringLiteral("AccountPage-busy"));
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("devicesSection")) != nullptr; }, 30s));
    ASSERT_TRUE(waitUntil([&] { return !findItem(window.get(), QStringLiteral("busyCard")); }, 10s));
    EXPECT_TRUE(item(QStringLiteral("cloudSwitch"))->property("checked").toBool());
    ASSERT_EQ(sync.requests("/sync/toggle").size(), 1);
    shoot(QStringLiteral("AccountPage-devices"));

    // The user id goes to the clipboard.
    press(QStringLiteral("userIdRow"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), uid);

    // Sign-out: the page turns to the signed-out view.
    press(QStringLiteral("signOutRow"));
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("signedOutView")) != nullptr; }, 20s));
    EXPECT_FALSE(secrets->values.value(AuthServiceImpl::kSessionKey));
}

TEST_F(AccountPagesWindow, DeletingTheAccountAsksFirst) {
    const QString uid = createEmulatorUser(mail("del"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(awaitResult(auth->signIn(EmailPasswordSignIn{mail("del"), QString::fromLatin1(kPassword)})).isSuccess());
    openAccountPage(pages);
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("signedInView")) != nullptr; }, 20s));

    press(QStringLiteral("deleteRow"));
    ASSERT_TRUE(item(QStringLiteral("alertDialog")));
    shoot(QStringLiteral("AccountPage-delete-confirmation"));
    const auto actions = findAll(window.get(), QStringLiteral("alertAction"));
    ASSERT_EQ(actions.size(), 2);
    click(window.get(), qobject_cast<QQuickItem*>(actions[0])); // cancel
    ASSERT_TRUE(waitUntil([&] { return root->dialogs()->openCount() == 0; }, 20s));
    EXPECT_TRUE(findItem(window.get(), QStringLiteral("signedInView"))) << "still signed in";

    press(QStringLiteral("deleteRow"));
    ASSERT_TRUE(waitUntil([&] { return findAll(window.get(), QStringLiteral("alertAction")).size() == 2; }, 20s));
    click(window.get(), qobject_cast<QQuickItem*>(findAll(window.get(), QStringLiteral("alertAction"))[1]));
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("signedOutView")) != nullptr; }, 30s));
    // The emulator no longer knows the user.
    EXPECT_FALSE(awaitResult(auth->signIn(EmailPasswordSignIn{mail("del"), QString::fromLatin1(kPassword)})).isSuccess());
    (void)uid;
}

TEST_F(AccountPagesWindow, SignInScreenOfABuildWithoutCloudSettingsSaysSo) {
    AccountPagesSetup unconfigured = pages;
    unconfigured.build = BuildSettings{};
    openSignInScreen(unconfigured);
    ASSERT_TRUE(waitUntil([&] { return onTop(QStringLiteral("signInScreen")); }, 20s));
    EXPECT_EQ(item(QStringLiteral("invitation"))->property("text").toString(),
              QStringLiteral("Cloud sign-in is not configured in this build"));
    for (const char* name : {"appleButton", "googleButton", "submitButton"})
        EXPECT_FALSE(item(QString::fromLatin1(name))->isEnabled()) << name;
    shoot(QStringLiteral("SignIn-not-configured"));
    press(QStringLiteral("submitButton"));
    QTest::qWait(300);
    EXPECT_EQ(root->dialogs()->openCount(), 0) << "nothing was sent";
}
