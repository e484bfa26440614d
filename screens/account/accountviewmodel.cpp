/*
 * Keeps the account page's state in step with two sources: account changes pushed by the auth
 * service, and the cloud flag and device list that load() pulls from the sync service. The
 * constructor subscribes and then loads once. toggleCloudSync() loads again after its change, so
 * the switch ends up showing what the service reports and not what was asked for.
 */
#include "screens/account/accountviewmodel.h"

namespace vireo {

AccountViewModel::AccountViewModel(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    m_subscriptions += m_deps.auth->accountChanges().subscribe(this, [this](const std::optional<Account>& account) {
        m_account = account;
        emit accountChanged();
    });
    load();
}

void AccountViewModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    emit busyChanged();
}

QFuture<void> AccountViewModel::load() {
    auto sync = m_deps.sync();
    // The two reads are chained, flag first. A failed flag read counts as off and the user is
    // fetched all the same; a failed user read empties the device list.
    return thenOn(thenOn(sync->isSyncEnabled(), this,
                         [this, sync](const Result<bool>& enabled) {
                             m_cloudSync = enabled.isSuccess() && enabled.value();
                             emit cloudSyncChanged();
                             return sync->fetchUser();
                         }),
                  this, [this](const Result<SyncUser>& user) {
                      const std::optional<SyncUser> read = user.getOrNull();
                      m_devices.setDevices(read ? read->devices : QList<sync::Device>{});
                  });
}

void AccountViewModel::toggleCloudSync(bool wanted) {
    // The busy flag stays set through the two seconds' wait, the service call and the reload, so a
    // press during that time is dropped.
    if (m_busy) return;
    setBusy(true);
    emit cloudSyncChanged(); // the switch shows the old flag until the new one is read
    m_wait = m_deps.clock->callAfter(std::chrono::seconds(2), this, [this, wanted] {
        auto sync = m_deps.sync();
        // Dropping the results gives both branches one type; a failed change shows only in the
        // flag that load() reads next.
        QFuture<void> toggled = wanted ? sync->enableSync().then([](const Result<SyncUser>&) {})
                                       : sync->disableSync().then([](const Result<Unit>&) {});
        thenOn(thenOn(toggled, this, [this] { return load(); }), this, [this] { setBusy(false); });
    });
}

void AccountViewModel::signOut() { (void)m_deps.auth->signOut(); }

void AccountViewModel::deleteAccount() { (void)m_deps.auth->deleteAccount(); }

void AccountViewModel::askDeleteAccount() {
    if (!m_account || !m_deps.confirmDelete) return;
    thenOn(m_deps.confirmDelete(), this, [this](bool yes) {
        if (yes) deleteAccount();
    });
}

void AccountViewModel::openSignIn() {
    if (m_deps.openSignIn) m_deps.openSignIn();
}

void AccountViewModel::copyUserId() {
    if (!m_account) return;
    if (m_deps.copyText) m_deps.copyText(m_account->uid);
    emit userIdCopied();
}

} // namespace vireo
