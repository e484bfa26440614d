#pragma once

#include "cloud/auth/authservice.h"
#include "screens/account/accountdevicesmodel.h"
#include "core/reactive/clock.h"
#include "core/reactive/subscription.h"
#include "core/sync/syncservice.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

// The account page: who is signed in, sign-out and deletion, the cloud switch and the devices
// the sync server knows. The switch and the devices are read when the page opens and after each
// switch change; the account follows AuthService::accountChanges while the page is open.
class AccountViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the wiring")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged FINAL)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged FINAL)
    Q_PROPERTY(QString userId READ userId NOTIFY accountChanged FINAL)
    Q_PROPERTY(bool cloudSync READ cloudSync NOTIFY cloudSyncChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    // The devices of the account's sync document; none before it is read or when it cannot be.
    Q_PROPERTY(vireo::AccountDevicesModel* devices READ devices CONSTANT FINAL)

public:
    struct Deps {
        std::shared_ptr<AuthService> auth;
        std::function<std::shared_ptr<SyncService>()> sync; // looked up at each call
        std::function<void(const QString&)> copyText;       // the system clipboard
        Clock* clock = &Clock::system();
        std::function<void()> openSignIn;             // shows the sign-in screen
        std::function<QFuture<bool>()> confirmDelete; // asks the user; true: delete
    };
    explicit AccountViewModel(Deps deps, QObject* parent = nullptr);

    bool signedIn() const { return m_account.has_value(); }
    QString email() const { return m_account && m_account->email ? *m_account->email : QString(); }
    QString userId() const { return m_account ? m_account->uid : QString(); }
    bool cloudSync() const { return m_cloudSync; }
    bool busy() const { return m_busy; }
    AccountDevicesModel* devices() { return &m_devices; }
    void setBusy(bool busy);

    QFuture<void> load();
    Q_INVOKABLE void toggleCloudSync(bool wanted);
    Q_INVOKABLE void signOut();
    void deleteAccount();
    // Deletes the account once the user has confirmed it.
    Q_INVOKABLE void askDeleteAccount();
    Q_INVOKABLE void copyUserId();
    Q_INVOKABLE void openSignIn();

signals:
    void accountChanged();
    void cloudSyncChanged();
    void busyChanged();
    void userIdCopied();

private:
    Deps m_deps;
    std::optional<Account> m_account;
    bool m_cloudSync = false;
    bool m_busy = false;
    AccountDevicesModel m_devices;
    TimerHandle m_wait;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
