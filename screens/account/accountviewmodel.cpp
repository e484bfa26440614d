#include "screens/account/accountviewmodel.h"

#include <QVariantMap>

namespace vireo {

AccountViewModel::AccountViewModel(Setup setup, QObject* parent) : QObject(parent), m_setup(std::move(setup)) {
    m_subscriptions += m_setup.auth->accountChanges().subscribe(this, [this](const std::optional<Account>& account) {
        m_account = account;
        emit accountChanged();
    });
    load();
}

QVariantList AccountViewModel::devices() const {
    QVariantList out;
    if (!m_user) return out;
    for (const auto& d : m_user->devices)
        out.append(QVariantMap{{QStringLiteral("name"), d.name}, {QStringLiteral("icon"), platformIcon(d.platform)}});
    return out;
}

int AccountViewModel::platformIcon(sync::DevicePlatform platform) {
    using P = sync::DevicePlatform;
    switch (platform) {
    case P::Android:
    case P::Ios: return 0xE4A3;
    case P::AndroidTv: return 0xE687;
    default: return 0xE185;
    }
}

void AccountViewModel::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    emit busyChanged();
}

QFuture<void> AccountViewModel::load() {
    auto sync = m_setup.sync();
    return thenOn(thenOn(sync->isSyncEnabled(), this,
                         [this, sync](const Result<bool>& enabled) {
                             m_cloudSync = enabled.isSuccess() && enabled.value();
                             emit cloudSyncChanged();
                             return sync->fetchUser();
                         }),
                  this, [this](const Result<SyncUser>& user) {
                      m_user = user.getOrNull();
                      emit devicesChanged();
                  });
}

void AccountViewModel::toggleCloudSync(bool wanted) {
    if (m_busy) return;
    setBusy(true);
    emit cloudSyncChanged(); // the switch shows the old flag until the new one is read
    m_wait = m_setup.clock->callAfter(std::chrono::seconds(2), this, [this, wanted] {
        auto sync = m_setup.sync();
        QFuture<void> toggled = wanted ? sync->enableSync().then([](const Result<SyncUser>&) {})
                                       : sync->disableSync().then([](const Result<Unit>&) {});
        thenOn(thenOn(toggled, this, [this] { return load(); }), this, [this] { setBusy(false); });
    });
}

void AccountViewModel::signOut() { (void)m_setup.auth->signOut(); }

void AccountViewModel::deleteAccount() { (void)m_setup.auth->deleteAccount(); }

void AccountViewModel::askDeleteAccount() {
    if (!m_account || !m_setup.confirmDelete) return;
    thenOn(m_setup.confirmDelete(), this, [this](bool yes) {
        if (yes) deleteAccount();
    });
}

void AccountViewModel::openSignIn() {
    if (m_setup.openSignIn) m_setup.openSignIn();
}

void AccountViewModel::copyUserId() {
    if (!m_account) return;
    if (m_setup.copyText) m_setup.copyText(m_account->uid);
    emit userIdCopied();
}

} // namespace vireo
