#pragma once

#include "cloud/auth/authservice.h"
#include "core/reactive/clock.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

class UrlLauncher;

// The sign-in screen: Apple, Google, or e-mail and password, through AuthService::signIn. The
// provider buttons wait 1 s before they start (busy only from then on); while busy both
// handlers ignore presses. A success asks to close the screen, a failure reports its message.
class SignInViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the wiring")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool configured READ configured CONSTANT FINAL)
    Q_PROPERTY(bool canOpenCompanionSite READ canOpenCompanionSite CONSTANT FINAL)

public:
    struct Deps {
        std::shared_ptr<AuthService> auth;
        std::shared_ptr<UrlLauncher> browser;
        QUrl companionSite;   // "Register" and "Forgotten password" open it
        bool configured = false; // the build has cloud settings
        Clock* clock = &Clock::system();
    };
    explicit SignInViewModel(Deps deps, QObject* parent = nullptr);
    ~SignInViewModel() override;

    bool busy() const { return m_busy; }
    bool configured() const { return m_deps.configured; }
    bool canOpenCompanionSite() const { return m_deps.browser && m_deps.companionSite.isValid(); }
    void setBusy(bool busy);

    Q_INVOKABLE void signInWithApple();
    Q_INVOKABLE void signInWithGoogle();
    Q_INVOKABLE void signInWithEmail(const QString& email, const QString& password);
    Q_INVOKABLE void openCompanionSite();
    // The screen is gone: a waiting Apple sign-in is abandoned, late answers are dropped.
    Q_INVOKABLE void close();

    void signInWithProvider(const SignInMethod& method);

signals:
    void busyChanged();
    void closeRequested();
    void failed(const QString& message);

private:
    void finish(const Result<Account>& result, bool clearBusyFirst);

    Deps m_deps;
    bool m_busy = false;
    bool m_closed = false;
    std::shared_ptr<SignInCanceller> m_canceller = std::make_shared<SignInCanceller>();
    std::vector<TimerHandle> m_waits;
};

} // namespace vireo
