/*
 * Checks the authentication and sync services used when no cloud is configured. The first reports
 * that nobody is signed in and refuses to sign in. The second has two refusals: with nobody signed
 * in an upload fails for want of a user, and with a signed-in user it fails because cloud sync is
 * unavailable. The text form of an account and the choice of its provider label are tested here
 * too.
 */
#include "cloud/auth/nocloudauthservice.h"
#include "cloud/sync/nocloudsyncservice.h"

#include "tests/testsupport.h"

#include <gtest/gtest.h>

namespace vireo {
namespace {

// An authentication state with a signed-in user, to tell the two refusals apart.
class SignedInAuth final : public AuthService {
public:
    QFuture<std::optional<Account>> currentAccount() override {
        return QtFuture::makeReadyFuture(std::optional<Account>(Account{"u1", "a@b.c", "Google"}));
    }
    FutureResult<Account> signIn(const SignInMethod&) override { return QtFuture::makeReadyFuture(Failure<Account>(AppError("no"))); }
    QFuture<QString> idToken() override { return QtFuture::makeReadyFuture(QStringLiteral("token")); }
    QFuture<IdTokenResult> idTokenResult(bool) override { return QtFuture::makeReadyFuture(IdTokenResult{"token"}); }
    Observable<std::optional<Account>>& accountChanges() override { return m_account; }
    FutureResult<Unit> signOut() override { return QtFuture::makeReadyFuture(Success()); }
    FutureResult<Unit> deleteAccount() override { return QtFuture::makeReadyFuture(Success()); }

private:
    // Holds the same account as currentAccount() answers, so the sync service finds a user
    // whichever way it asks.
    BehaviorSubject<std::optional<Account>> m_account{Account{"u1", "a@b.c", "Google"}};
};

Result<SyncUser> await(FutureResult<SyncUser> future) {
    EXPECT_TRUE(test::waitFor(future));
    return future.result();
}

TEST(NoCloudAuthServiceTest, NobodyIsSignedIn) {
    NoCloudAuthService auth;
    auto account = auth.currentAccount();
    ASSERT_TRUE(test::waitFor(account));
    EXPECT_EQ(account.result(), std::nullopt);

    QObject context;
    QList<std::optional<Account>> seen;
    auto subscription = auth.accountChanges().subscribe(&context, [&](const std::optional<Account>& a) { seen << a; });
    ASSERT_TRUE(test::waitUntil([&] { return !seen.isEmpty(); })) << "a new listener gets the current state";
    // The whole list is compared, so a second value that had already arrived would fail the test
    // as well.
    EXPECT_EQ(seen, QList<std::optional<Account>>{std::nullopt});

    auto token = auth.idToken();
    ASSERT_TRUE(test::waitFor(token));
    // A token is a bare string with no room for an error, so the refusal is thrown by result().
    // The sign-in below answers with a failed Result instead.
    EXPECT_THROW(token.result(), AppError);

    auto signIn = auth.signIn(EmailPasswordSignIn{"a@b.c", "pw"});
    ASSERT_TRUE(test::waitFor(signIn));
    ASSERT_TRUE(signIn.result().isFailure());
    EXPECT_EQ(signIn.result().error().message(), "Cloud sign-in is not configured in this build");

    auto signOut = auth.signOut();
    auto deleted = auth.deleteAccount();
    ASSERT_TRUE(test::waitFor(signOut) && test::waitFor(deleted));
    EXPECT_TRUE(signOut.result().isSuccess());
    EXPECT_TRUE(deleted.result().isSuccess()) << "deleting with nobody signed in does nothing";
}

TEST(NoCloudSyncServiceTest, EveryUploadIsRefusedWhileNobodyIsSignedIn) {
    NoCloudSyncService sync(std::make_shared<NoCloudAuthService>());
    test::LogCapture log;
    PlaylistInfo playlist;
    playlist.id = "XC_0123";
    // The calls are stored as functions, so that each upload starts inside the trace that names
    // it.
    const std::pair<const char*, std::function<FutureResult<SyncUser>()>> uploads[] = {
        {"uploadPlaylist", [&] { return sync.uploadPlaylist(playlist); }},
        {"uploadPlayback", [&] { return sync.uploadPlayback(); }},
        {"uploadFavorites", [&] { return sync.uploadFavorites(); }},
        {"uploadGroups", [&] { return sync.uploadGroups(); }},
    };
    for (const auto& [name, call] : uploads) {
        SCOPED_TRACE(name);
        auto result = await(call());
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().message(), "User not logged, abort");
    }
    EXPECT_TRUE(log.lines(LogLevel::Error).isEmpty()) << "a refused upload logs nothing";

    // Unlike the uploads, the delete does not complain about the missing user: the same signed-out
    // service gives the text for unavailable sync.
    auto deleted = await(sync.deletePlaylist("XC_0123"));
    ASSERT_TRUE(deleted.isFailure()) << "nothing was sent, so nothing succeeded";
    EXPECT_EQ(deleted.error().message(), kCloudSyncUnavailableError);
}

TEST(NoCloudSyncServiceTest, ASignedInUserStillGetsNoPretendedUpload) {
    NoCloudSyncService sync(std::make_shared<SignedInAuth>());
    // The signed-in user gets the call past the first refusal, so this failure can only be the
    // second one.
    auto result = await(sync.uploadFavorites());
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().message(), kCloudSyncUnavailableError);
}

TEST(AccountTest, TextFormAndProviderLabels) {
    // The extra brackets are needed: the preprocessor would otherwise split the macro's arguments
    // at the commas between the braces.
    EXPECT_EQ((Account{"u1", "a@b.c", "Google"}).toString(), "Account{uid: u1, email: a@b.c, provider: Google}");
    EXPECT_EQ((Account{"u2", std::nullopt, "Apple"}).toString(), "Account{uid: u2, email: null, provider: Apple}");
    // With both ids the label is Apple. An unknown id such as github.com and an empty list fall
    // back to "Email+Password", so that label alone does not prove that the user has a password.
    const std::pair<QStringList, const char*> cases[] = {
        {{"google.com"}, "Google"},
        {{"apple.com", "google.com"}, "Apple"},
        {{"password"}, "Email+Password"},
        {{"github.com"}, "Email+Password"},
        {{}, "Email+Password"},
    };
    for (const auto& [ids, label] : cases) EXPECT_EQ(providerLabel(ids), label) << ids.join(",").toStdString();
}

} // namespace
} // namespace vireo
