/*
 * Turns button presses into AuthService::signIn calls and their results into signals for the
 * screen. Both ways in pass the same gate (not busy, not closed, configured), and their answers
 * meet in finish(). m_closed is final: once close() has set it, no press starts a sign-in and no
 * answer is reported.
 */
#include "cloud/signin/signinviewmodel.h"

#include "core/platform/urllauncher.h"

namespace vireo {

SignInViewModel::SignInViewModel(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

SignInViewModel::~SignInViewModel() { close(); }

void SignInViewModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    emit busyChanged();
}

void SignInViewModel::signInWithApple() { signInWithProvider(AppleBrowserSignIn{m_canceller}); }

void SignInViewModel::signInWithGoogle() { signInWithProvider(NativeSignIn::google); }

void SignInViewModel::signInWithProvider(const SignInMethod& method) {
    if (m_busy || m_closed || !m_deps.configured) return;
    // The busy flag is set only after the wait: a second press within it starts a second sign-in.
    m_waits.push_back(m_deps.clock->callAfter(std::chrono::seconds(1), this, [this, method] {
        // A second has passed since the press, so the screen may have closed meanwhile.
        if (m_closed) return;
        setBusy(true);
        thenOn(m_deps.auth->signIn(method), this, [this](const Result<Account>& result) { finish(result, false); });
    }));
}

void SignInViewModel::signInWithEmail(const QString& email, const QString& password) {
    if (m_busy || m_closed || !m_deps.configured) return;
    setBusy(true);
    thenOn(m_deps.auth->signIn(EmailPasswordSignIn{email, password}), this,
           [this](const Result<Account>& result) { finish(result, true); });
}

void SignInViewModel::finish(const Result<Account>& result, bool clearBusyFirst) {
    if (m_closed) return;
    if (result.isSuccess()) {
        if (clearBusyFirst) setBusy(false);
        emit closeRequested(); // a provider sign-in stays busy until the screen is gone
        return;
    }
    if (clearBusyFirst) setBusy(false);
    emit failed(result.error().message());
    // For a provider the flag clears here, after the message; for e-mail it was cleared above and
    // setBusy() finds nothing to change.
    setBusy(false);
}

void SignInViewModel::openCompanionSite() {
    if (canOpenCompanionSite()) m_deps.browser->openExternal(m_deps.companionSite);
}

void SignInViewModel::close() {
    if (m_closed) return;
    // Set before the cancel, so that an answer the cancel itself brings out is already dropped in
    // finish().
    m_closed = true;
    m_waits.clear();
    m_canceller->cancel();
}

} // namespace vireo
