/*
 * Runs the real authentication service against the emulator, while Google's part, the browser, the
 * secret store and the sync server are fakes. E-mail sign-ins are checked through to the stored
 * session, the published account and the token, and Google sign-ins both with a ready credential
 * and through the full loopback flow. An Apple sign-in opens a page in the browser and then waits
 * for a message on a topic of the sync server. After each fixture test the log is searched for
 * secrets. The tests share one emulator, so the users they create there get addresses of their
 * own.
 */
#include "cloud/auth/authserviceimpl.h"
#include "cloud/auth/googlesignin.h"
#include "sources/providers/httprequest.h"
#include "tests/fakes/sync/fakegoogleoauth.h"
#include "sources/onestream/secretstore.h"
#include "tests/cloud/cloudtestsupport.h"
#include "tests/fakes/sync/fakesyncserver.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

// Google's part of the desktop sign-in done: the tokens it would give.
class FakeGoogle : public GoogleSignIn {
public:
    QFuture<GoogleTokens> signIn() override {
        // The flag is read at each call, so a test can let one sign-in pass and have the next one
        // given up. Giving up is an exception inside the future, not a throw from this call.
        if (giveUp) return QtFuture::makeExceptionalFuture<GoogleTokens>(std::make_exception_ptr(AppError("Sign-in was given up")));
        return QtFuture::makeReadyFuture(GoogleTokens{test::fakeProviderIdToken("g-123", "g@example.com"), "google-access"});
    }
    void signOut() override { ++signOuts; }
    bool giveUp = false;
    int signOuts = 0;
};

// Each call takes the lock, so the service may use the store from several threads, and each future
// is ready when it is returned.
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
    // The values are optional so that value() on an absent key gives nullopt. With plain strings a
    // missing secret would look like an empty one.
    QHash<QString, std::optional<QString>> values;
};

class SignInTest : public ::testing::Test {
protected:
    // The order matters: make() uses the addresses of both the emulator and the sync server, so it
    // must come last.
    void SetUp() override {
        emulator = test::authEmulator();
        ASSERT_TRUE(emulator.isValid());
        ASSERT_NE(sync.start(), 0);
        auth = make();
    }
    // Runs while the store still has its contents, because secrets() takes the refresh tokens from
    // there. A session that the test has signed out is gone by then, which leaves the password to
    // search for.
    void TearDown() override {
        for (const auto& line : log.lines())
            for (const QString& secret : secrets())
                EXPECT_FALSE(line.text.contains(secret)) << "a secret in the log: " << line.text.toStdString();
    }
    // Each service built here shares the store, the Google fake and the browser. That is how a
    // second service can find the session of the first.
    std::unique_ptr<AuthServiceImpl> make() {
        return std::make_unique<AuthServiceImpl>(FirebaseEndpoints::emulator(emulator, test::kEmulatorApiKey), store, google,
                                                 AppleSignInSetup{sync.baseUrl(), browser, 200ms});
    }
    QStringList secrets() const {
        QStringList out{kPassword};
        // Only entries that mention a refresh token are parsed; other values need not be JSON.
        for (const auto& v : store->values)
            if (v && v->contains("refreshToken")) out << QString::fromStdString(nlohmann::json::parse(v->toStdString())["refreshToken"]);
        return out;
    }

    static constexpr const char* kPassword = "s3cret-Pa55word";
    // An address of this test run only: the tests share one emulator and run side by side.
    QString mail(const char* name) const { return QString::fromLatin1(name) + u'.' + m_run + QStringLiteral("@example.com"); }
    QString m_run = QUuid::createUuid().toString(QUuid::Id128).left(12);
    test::LogCapture log;
    QUrl emulator;
    test::FakeSyncServer sync;
    std::shared_ptr<SecretMap> store = std::make_shared<SecretMap>();
    std::shared_ptr<FakeGoogle> google = std::make_shared<FakeGoogle>();
    std::shared_ptr<test::RecordingBrowser> browser = std::make_shared<test::RecordingBrowser>();
    // Declared last and therefore destroyed first, while the log, the server and the other fakes
    // still exist.
    std::unique_ptr<AuthServiceImpl> auth;
};

TEST_F(SignInTest, EmailSignInIsPublishedKeptInTheSecretStoreAndSignedOut) {
    const QString uid = test::createEmulatorUser(mail("ann"), kPassword);
    QObject context;
    QList<std::optional<Account>> changes;
    auto subscription = auth->accountChanges().subscribe(&context, [&](const std::optional<Account>& a) { changes << a; });
    // Waiting for the first value fixes the places in the list: 0 is the start, 1 the sign-in and
    // 2 the sign-out.
    ASSERT_TRUE(test::waitUntil([&] { return changes.size() == 1; }));
    EXPECT_EQ(changes[0], std::nullopt) << "nobody at start";

    const auto signedIn = test::awaitResult(auth->signIn(EmailPasswordSignIn{mail("ann"), kPassword}));
    ASSERT_TRUE(signedIn.isSuccess()) << signedIn.toString().toStdString();
    EXPECT_EQ(signedIn.value(), (Account{uid, QString(mail("ann")), "Email+Password"}));
    ASSERT_TRUE(test::waitUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes[1], signedIn.value());

    auto token = auth->idToken();
    ASSERT_TRUE(test::waitFor(token));
    EXPECT_EQ(idTokenClaims(token.result())["user_id"], uid.toStdString());
    // Must be an ASSERT, as the next line dereferences the optional.
    ASSERT_TRUE(store->values.value(AuthServiceImpl::kSessionKey));
    EXPECT_TRUE(store->values.value(AuthServiceImpl::kSessionKey)->contains("refreshToken"));

    // The same user again: no new value.
    ASSERT_TRUE(test::awaitResult(auth->signIn(EmailPasswordSignIn{mail("ann"), kPassword})).isSuccess());
    // A second service over the same store starts signed in, and its token refreshes.
    auto restored = make();
    auto current = restored->currentAccount();
    ASSERT_TRUE(test::waitFor(current));
    EXPECT_EQ(current.result(), signedIn.value());
    auto restoredToken = restored->idToken();
    ASSERT_TRUE(test::waitFor(restoredToken));
    EXPECT_FALSE(restoredToken.result().isEmpty());

    ASSERT_TRUE(test::awaitResult(auth->signOut()).isSuccess());
    // A repeated value from the second sign-in would already stand at index 2. The account would
    // then be there instead of nullopt, and the next check would fail.
    ASSERT_TRUE(test::waitUntil([&] { return changes.size() == 3; }));
    EXPECT_EQ(changes[2], std::nullopt);
    EXPECT_EQ(changes.size(), 3) << "signing in twice made one change";
    // Signing out tells the Google part too, although this user came in by e-mail.
    EXPECT_EQ(google->signOuts, 1);
    EXPECT_FALSE(store->values.value(AuthServiceImpl::kSessionKey));
    auto after = auth->idToken();
    ASSERT_TRUE(test::waitFor(after));
    EXPECT_THROW(after.result(), AppError);
}

TEST_F(SignInTest, WrongCredentialsFailWithTheServicesText) {
    test::createEmulatorUser(mail("bob"), kPassword);
    // Each text is only a fragment, matched without regard to case, since the full wording belongs
    // to the service. The second address is never created, so the user is unknown there.
    const std::pair<EmailPasswordSignIn, const char*> cases[] = {
        {{mail("bob"), "wrong-password"}, "password"},
        {{"nobody@example.com", kPassword}, "no user record"},
        {{"", ""}, "email"},
    };
    for (const auto& [method, text] : cases) {
        const auto result = test::awaitResult(auth->signIn(method));
        ASSERT_TRUE(result.isFailure()) << method.email.toStdString();
        EXPECT_TRUE(result.error().message().contains(text, Qt::CaseInsensitive)) << result.error().message().toStdString();
    }
    auto current = auth->currentAccount();
    ASSERT_TRUE(test::waitFor(current));
    EXPECT_EQ(current.result(), std::nullopt);
}

TEST_F(SignInTest, ForcedRefreshCarriesTheSyncClaim) {
    const QString uid = test::createEmulatorUser(mail("cy"), kPassword);
    ASSERT_TRUE(test::awaitResult(auth->signIn(EmailPasswordSignIn{mail("cy"), kPassword})).isSuccess());
    auto before = auth->idTokenResult(false);
    ASSERT_TRUE(test::waitFor(before));
    EXPECT_FALSE(before.result().claims.contains("sync_enabled"));

    test::setEmulatorClaims(uid, {{"sync_enabled", false}});
    auto cached = auth->idTokenResult(false);
    ASSERT_TRUE(test::waitFor(cached));
    EXPECT_FALSE(cached.result().claims.contains("sync_enabled")) << "without a refresh the old token stands";
    // Claims are fixed when a token is issued. The argument true makes the service fetch a new
    // token, issued after the change, while false above returned the one it already held.
    auto forced = auth->idTokenResult(true);
    ASSERT_TRUE(test::waitFor(forced));
    // A claim set to false is still present, which is not the same as the missing claim checked
    // before.
    EXPECT_EQ(forced.result().claims["sync_enabled"], false);
}

TEST_F(SignInTest, DeleteRemovesTheUserAndIsANoOpWhenSignedOut) {
    ASSERT_TRUE(test::awaitResult(auth->deleteAccount()).isSuccess()) << "nobody signed in";
    test::createEmulatorUser(mail("dee"), kPassword);
    // deleteAccount() works on the signed-in user, so without this sign-in it would succeed and
    // leave the new user in the emulator.
    ASSERT_TRUE(test::awaitResult(auth->signIn(EmailPasswordSignIn{mail("dee"), kPassword})).isSuccess());
    ASSERT_TRUE(test::awaitResult(auth->deleteAccount()).isSuccess());
    auto current = auth->currentAccount();
    ASSERT_TRUE(test::waitFor(current));
    EXPECT_EQ(current.result(), std::nullopt);
    EXPECT_TRUE(test::awaitResult(auth->signIn(EmailPasswordSignIn{mail("dee"), kPassword})).isFailure())
        << "the user is gone from the service";
}

TEST_F(SignInTest, GoogleCredentialSignsInAndAGivenUpSignInFails) {
    // No user is created beforehand: the emulator accepts the unsigned token of the fake, and the
    // e-mail checked below comes from that token's claims.
    const auto result = test::awaitResult(auth->signIn(NativeSignIn::google));
    ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();
    EXPECT_EQ(result.value().provider, "Google");
    EXPECT_EQ(result.value().email, QString("g@example.com"));

    google->giveUp = true;
    // The exception in the fake's future comes back as a failed result with its message unchanged,
    // so the caller has nothing to catch.
    const auto givenUp = test::awaitResult(auth->signIn(NativeSignIn::google));
    ASSERT_TRUE(givenUp.isFailure());
    EXPECT_EQ(givenUp.error().message(), "Sign-in was given up");
}

// The id the browser was sent to, from /auth/apple/<id>.
QString appleRequestId(const QUrl& page) { return page.path().section(u'/', 3); }

TEST_F(SignInTest, AppleSignInOpensThePageAndWaitsForTheTopic) {
    auto canceller = std::make_shared<SignInCanceller>();
    QSignalSpy subscribed(&sync, &test::FakeSyncServer::subscribed);
    auto first = auth->signIn(AppleBrowserSignIn{canceller});
    // The sign-in stays open while the test plays the server. A message published before the
    // subscription exists would find nobody on the topic, and the sign-in would go on waiting.
    ASSERT_TRUE(test::waitUntil([&] { return !subscribed.isEmpty(); }, std::chrono::milliseconds(20000)));
    ASSERT_EQ(browser->opened.size(), 1);
    // The path begins with a slash, so section 0 is empty, 1 is "auth", 2 is "apple" and 3 is the
    // id.
    const QString id = appleRequestId(browser->opened[0]);
    EXPECT_EQ(browser->opened[0].toString(), sync.baseUrl().toString() + "/auth/apple/" + id);
    // 32 hex digits of 4 bits each make the 128 bits. The id also names the topic, so page and
    // answer meet through it alone.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString() << ": a full 128-bit id";
    EXPECT_EQ(subscribed[0][0].toByteArray(), "/topic/auth/apple/" + id.toLatin1());

    // A frame without body is no answer.
    EXPECT_EQ(sync.publish("/topic/auth/apple/" + id.toLatin1(), {}), 1);
    const nlohmann::json message = {{"id_token", test::fakeProviderIdToken("a-1", "a@example.com").toStdString()}, {"code", "c0de"}};
    EXPECT_EQ(sync.publish("/topic/auth/apple/" + id.toLatin1(), QByteArray::fromStdString(message.dump())), 1);
    const auto result = test::awaitResult(first);
    ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();
    EXPECT_EQ(result.value().provider, "Apple");
    ASSERT_TRUE(test::waitUntil([&] { return sync.openSockets() == 0; })) << "client and subscription ended";

    // A second sign-in has its own id; a null identity token is still the answer, and fails.
    subscribed.clear();
    auto second = auth->signIn(AppleBrowserSignIn{canceller});
    ASSERT_TRUE(test::waitUntil([&] { return !subscribed.isEmpty(); }, std::chrono::milliseconds(20000)));
    ASSERT_EQ(browser->opened.size(), 2);
    const QString id2 = appleRequestId(browser->opened[1]);
    EXPECT_NE(id2, id);
    // This body is not empty, so it ends the wait, unlike the empty frame sent to the first
    // sign-in. Having no token to sign in with, it ends in a failure.
    sync.publish("/topic/auth/apple/" + id2.toLatin1(), R"({"id_token": null, "code": "c"})");
    const auto failed = test::awaitResult(second);
    ASSERT_TRUE(failed.isFailure());
    ASSERT_TRUE(test::waitUntil([&] { return sync.openSockets() == 0; }));

    // Closing the screen cancels a waiting sign-in.
    subscribed.clear();
    auto third = auth->signIn(AppleBrowserSignIn{canceller});
    ASSERT_TRUE(test::waitUntil([&] { return !subscribed.isEmpty(); }, std::chrono::milliseconds(20000)));
    // Cancelled only after the subscription is seen, so that it is a waiting sign-in that ends.
    // The socket must close as well, or the client would go on listening for an answer nobody
    // wants.
    canceller->cancel();
    const auto cancelled = test::awaitResult(third);
    ASSERT_TRUE(cancelled.isFailure());
    ASSERT_TRUE(test::waitUntil([&] { return sync.openSockets() == 0; }));
}

// A browser that follows the authorisation page's redirects as a user who agrees would.
class AgreeingBrowser : public UrlLauncher {
public:
    bool openExternal(const QUrl& url) override {
        opened.append(url);
        HttpRequest request = HttpRequest::get(url);
        request.transferTimeoutMs = 30000;
        // The request is started but not awaited. Its redirects lead back to the sign-in that made
        // this call, so waiting here could hold up the very answer that the page needs.
        pages.append(sendRequest(request));
        return true;
    }
    QList<QUrl> opened;
    // The replies are kept but not read; the test looks only at the addresses opened.
    QList<QFuture<HttpResponse>> pages;
};

TEST_F(SignInTest, DesktopGoogleSignInRunsTheLoopbackFlowWithPkce) {
    test::FakeGoogleOAuth oauth;
    ASSERT_NE(oauth.start(), 0);
    oauth.setIdToken(test::fakeProviderIdToken("g-777", "gina@example.com"));
    auto agreeing = std::make_shared<AgreeingBrowser>();
    auto desktop = std::make_shared<DesktopGoogleSignIn>(
        GoogleOAuthSetup{"client-1.apps", "client-secret", oauth.authorizationUrl(), oauth.tokenUrl()}, agreeing);
    // A service of its own, because the fixture's one is tied to the fake Google part. The Apple
    // set-up stays empty, as no Apple sign-in is made here.
    AuthServiceImpl service(FirebaseEndpoints::emulator(emulator, test::kEmulatorApiKey), store, desktop, {});
    const auto result = test::awaitResult(service.signIn(NativeSignIn::google));
    ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();
    EXPECT_EQ(result.value().provider, "Google");
    EXPECT_EQ(result.value().email, QString("gina@example.com"));
    EXPECT_EQ(oauth.exchanges(), 1);
    // With S256 the browser's address carries only a hash of the verifier. The verifier itself
    // goes with the code to the token address, which the last check on the query relies on.
    EXPECT_EQ(oauth.lastChallengeMethod(), "S256");
    ASSERT_EQ(agreeing->opened.size(), 1);
    const QUrlQuery asked(agreeing->opened[0]);
    EXPECT_EQ(asked.queryItemValue("client_id"), "client-1.apps");
    // Decoded in full because the colon and slashes of the address may be percent-encoded in the
    // query. Only its beginning is compared, as the test does not fix the port.
    EXPECT_TRUE(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded).startsWith("http://127.0.0.1:"));
    EXPECT_FALSE(asked.hasQueryItem("code_verifier")) << "the verifier never leaves the token request";

    // The user says no on Google's page.
    oauth.setGiveUp(true);
    // The refusal comes back through the same loopback redirect, as OAuth's error code in place of
    // a code to exchange, and the service passes it on in its message.
    const auto refused = test::awaitResult(service.signIn(NativeSignIn::google));
    ASSERT_TRUE(refused.isFailure());
    EXPECT_TRUE(refused.error().message().contains("access_denied")) << refused.error().message().toStdString();
}

TEST(SignInSettingsTest, WithoutSettingsNothingIsSent) {
    test::LogCapture log;
    // Default settings, no Google part and an empty Apple set-up: the service can still be built,
    // and it is the sign-in that fails, with the same text as NoCloudAuthService gives.
    AuthServiceImpl auth(FirebaseEndpoints::fromSettings(BuildSettings{}), std::make_shared<InMemorySecretStore>(), nullptr, {});
    const auto result = test::awaitResult(auth.signIn(EmailPasswordSignIn{"a@b.c", "x"}));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().message(), "Cloud sign-in is not configured in this build");
}

} // namespace
} // namespace vireo
