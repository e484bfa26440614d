/*
 * Holds off the screen saver through asynchronous D-Bus calls. The wish (m_wanted) is kept apart
 * from what the service has granted (m_cookie), because either can change while an answer is
 * pending. When the answer comes, the current wish decides whether the cookie is kept or handed
 * straight back.
 */
#include "player/view/screensaverinhibitor.h"

#include "core/log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace vireo {

namespace {
const Logger& keepAwakeLog() {
    static const Logger logger(QStringLiteral("KeepAwake"));
    return logger;
}
} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {}

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    if (m_cookie) unInhibit(*m_cookie);
}

void ScreenSaverInhibitor::inhibit() {
    m_wanted = true;
    // At most one Inhibit is pending or in force. If inhibit, release and inhibit all happen
    // before the answer, one call is sent and its cookie is kept.
    if (m_pending || m_cookie || !m_bus.isConnected()) return;
    m_pending = true;
    auto message = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                  QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
    message << QStringLiteral("Vireo") << QStringLiteral("Playing a video");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // The watcher is still emitting its signal here, so it cannot be deleted directly.
        call->deleteLater();
        m_pending = false;
        QDBusPendingReply<uint> reply = *call;
        // After an error there is no cookie and nothing pending, so a later inhibit tries again.
        if (reply.isError()) {
            keepAwakeLog().warning(QStringLiteral("The screen saver cannot be held off: ") + reply.error().message());
        } else if (m_wanted) {
            m_cookie = reply.value();
        } else {
            unInhibit(reply.value()); // released while the answer was on its way
        }
        emit answered();
    });
}

void ScreenSaverInhibitor::release() {
    m_wanted = false;
    // The cookie is cleared as it is taken, so a second release sends nothing. While an answer is
    // pending there is none yet, and the cleared wish does the work.
    if (auto cookie = std::exchange(m_cookie, std::nullopt)) unInhibit(*cookie);
}

void ScreenSaverInhibitor::unInhibit(uint cookie) {
    auto message = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                  QString::fromLatin1(kInterface), QStringLiteral("UnInhibit"));
    message << cookie;
    m_bus.asyncCall(message);
}

} // namespace vireo
