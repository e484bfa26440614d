/*
 * Ends or hands over a listener's hold on a stream, using a Qt connection and a shared alive flag.
 */
#include "core/reactive/subscription.h"

#include <QObject>

namespace vireo {

Subscription::Subscription(Subscription&& other) noexcept
    : m_connection(std::exchange(other.m_connection, {})), m_alive(std::exchange(other.m_alive, {})) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Without this, overwriting the members would leave the old listener connected with no
        // handle to stop it.
        cancel();
        m_connection = std::exchange(other.m_connection, {});
        m_alive = std::exchange(other.m_alive, {});
    }
    return *this;
}

void Subscription::cancel() {
    // Disconnecting does not recall calls already queued; the shared flag can still mark those as
    // cancelled.
    if (m_alive) m_alive->store(false);
    if (m_connection) QObject::disconnect(m_connection);
    m_connection = {};
    m_alive.reset();
}

void Subscription::detach() {
    m_connection = {};
    m_alive.reset();
}

void SubscriptionList::cancelAll() {
    for (auto& s : m_items) s.cancel();
    m_items.clear();
}

} // namespace vireo
