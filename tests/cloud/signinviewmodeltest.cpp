/*
 * Drives the sign-in view model against an auth service that the tests answer by hand, a recording
 * browser and a test clock. A provider button goes through a wait on that clock before it reaches
 * the service's call list, while email goes there at once. The answer comes back through the Qt
 * event loop as a failed or closeRequested signal, so the tests wait or process events before they
 * look at the signals.
 */
#include "cloud/signin/signinviewmodel.h"
#include "tests/cloud/cloudtestsupport.h"

#include <QPromise>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

// Each sign-in waits for the test to answer it.
class ScriptedAuth : public AuthService {
public:
    // The promise is held by a shared pointer because QPromise can be moved but not copied, while
    // QList needs elements it can copy.
    struct Call {
        SignInMethod method;
        std::shared_ptr<QPromise<Result<Account>>> answer;
    };
    // The future is started but left unfinished, which keeps the model busy until answer() is
    // called with this call's index.
    FutureResult<Account> signIn(const SignInMethod& method) override {
        auto p = std::make_shared<QPromise<Result<Account>>>();
        p->start();
        calls.append(Call{method, p});
        return p->future();
    }
    // The index counts sign-ins in order of arrival. The result must be added before finish(),
    // since a finished promise drops later results; for the same reason an entry can be answered
    // only once.
    void answer(int i, Result<Account> result) {
        calls[i].answer->addResult(result);
        calls[i].answer->finish();
    }
    QFuture<std::optional<Account>> currentAccount() override { return QtFuture::makeReadyFuture(std::optional<Account>()); }
    Observable<std::optional<Account>>& accountChanges() override { return m_changes; }
    QFuture<QString> idToken() override { return QtFuture::makeReadyFuture(QString()); }
    QFuture<IdTokenResult> idTokenResult(bool) override { return QtFuture::makeReadyFuture(IdTokenResult{}); }
    FutureResult<Unit> signOut() override { return QtFuture::makeReadyFuture(Success()); }
    FutureResult<Unit> deleteAccount() override { return QtFuture::makeReadyFuture(Success()); }
    QList<Call> calls;

private:
    // Stays signed out even after a successful answer(), so the model has to close on the sign-in
    // result itself.
    BehaviorSubject<std::optional<Account>> m_changes{std::nullopt};
};

class SignInScreenModelTest : public ::testing::Test {
protected:
    // Models from several make() calls share one service, browser and clock, so calls counts the
    // sign-ins of them all.
    std::unique_ptr<SignInViewModel> make(bool configured = true) {
        return std::make_unique<SignInViewModel>(
            SignInViewModel::Deps{auth, browser, QUrl("https://companion.example/account"), configured, &clock});
    }
    std::shared_ptr<ScriptedAuth> auth = std::make_shared<ScriptedAuth>();
    std::shared_ptr<test::RecordingBrowser> browser = std::make_shared<test::RecordingBrowser>();
    TestClock clock;
};

// Presses at 0 ms and 500 ms have both waited their second by 1500 ms, so two calls arrive.
// Waiting alone does not make the model busy.
TEST_F(SignInScreenModelTest, ProviderButtonsWaitASecondAndOnlyThenTurnBusy) {
    auto vm = make();
    QSignalSpy failed(vm.get(), &SignInViewModel::failed);
    vm->signInWithGoogle();
    clock.advance(500ms);
    vm->signInWithGoogle(); // within the wait: a second sign-in
    EXPECT_FALSE(vm->busy());
    clock.advance(1000ms);
    ASSERT_EQ(auth->calls.size(), 2);
    EXPECT_TRUE(vm->busy());
    vm->signInWithGoogle(); // busy now: ignored
    vm->signInWithEmail("a@b.c", "pw");
    // Gives an ignored press time to show up: had it been accepted, its one-second wait would be
    // over.
    clock.advance(2000ms);
    EXPECT_EQ(auth->calls.size(), 2);
    EXPECT_TRUE(std::holds_alternative<NativeSignIn>(auth->calls[0].method));

    auth->answer(0, Failure<Account>(AppError("Sign-in was given up")));
    ASSERT_TRUE(test::waitUntil([&] { return failed.size() == 1; }));
    EXPECT_EQ(failed[0][0].toString(), "Sign-in was given up");
    // The first answer ends busy although the second call is still open; that call's failure is
    // reported too.
    EXPECT_FALSE(vm->busy());
    auth->answer(1, Failure<Account>(AppError("again")));
    ASSERT_TRUE(test::waitUntil([&] { return failed.size() == 2; }));
}

TEST_F(SignInScreenModelTest, EmailSendsTheTextsAsTypedAndClosesOnSuccess) {
    auto vm = make();
    QSignalSpy failed(vm.get(), &SignInViewModel::failed);
    QSignalSpy closed(vm.get(), &SignInViewModel::closeRequested);
    vm->signInWithEmail("", "");
    EXPECT_TRUE(vm->busy());
    ASSERT_EQ(auth->calls.size(), 1);
    // This refers into auth->calls, which the next sign-in may reallocate, so it is read only
    // before that.
    const auto& sent = std::get<EmailPasswordSignIn>(auth->calls[0].method);
    EXPECT_EQ(sent.email, "");
    EXPECT_EQ(sent.password, "");
    auth->answer(0, Failure<Account>(AppError("The email address is missing.")));
    ASSERT_TRUE(test::waitUntil([&] { return failed.size() == 1; }));
    EXPECT_FALSE(vm->busy());

    vm->signInWithEmail(" a@b.c ", "pw ");
    EXPECT_EQ(std::get<EmailPasswordSignIn>(auth->calls[1].method).email, " a@b.c ") << "no trimming";
    auth->answer(1, Success(Account{"u1", QString("a@b.c"), "Email+Password"}));
    ASSERT_TRUE(test::waitUntil([&] { return closed.size() == 1; }));
    EXPECT_EQ(failed.size(), 1);
}

TEST_F(SignInScreenModelTest, ClosingCancelsAWaitingAppleSignInAndDropsLateAnswers) {
    auto vm = make();
    QSignalSpy failed(vm.get(), &SignInViewModel::failed);
    vm->signInWithApple();
    clock.advance(1000ms);
    ASSERT_EQ(auth->calls.size(), 1);
    // The canceller travels inside the method: the service side installs the action, and close()
    // on the model has to trigger it through the same object.
    auto canceller = std::get<AppleBrowserSignIn>(auth->calls[0].method).canceller;
    ASSERT_TRUE(canceller);
    bool cancelled = false;
    canceller->setAction([&] { cancelled = true; }); // what the Apple sign-in installs
    vm->close();
    EXPECT_TRUE(cancelled);
    auth->answer(0, Failure<Account>(AppError(kCancelledError)));
    QCoreApplication::processEvents(); // runs the continuation that the answer posted
    EXPECT_EQ(failed.size(), 0) << "the screen is gone";

    // The companion site opens from both links; an unconfigured build starts nothing.
    auto links = make();
    links->openCompanionSite();
    EXPECT_EQ(browser->opened, QList<QUrl>{QUrl("https://companion.example/account")});
    auto off = make(false);
    EXPECT_FALSE(off->configured());
    off->signInWithEmail("a@b.c", "pw");
    off->signInWithGoogle();
    clock.advance(2000ms);
    // Still only the Apple call from above: neither the email sign-in, which has no wait, nor
    // Google's after two seconds got through.
    EXPECT_EQ(auth->calls.size(), 1);
}

} // namespace
} // namespace vireo
