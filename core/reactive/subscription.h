#pragma once

#include <QList>
#include <QMetaObject>
#include <atomic>
#include <memory>

namespace vireo {

// A listener's hold on a stream. Cancelled when destroyed (or by cancel()); after cancel() the
// listener is never called again, also not for values already on their way.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(QMetaObject::Connection connection, std::shared_ptr<std::atomic<bool>> alive)
        : m_connection(std::move(connection)), m_alive(std::move(alive)) {}
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel();
    bool isActive() const { return m_alive && m_alive->load(); }
    // Lets the listener run until its context object is destroyed; the handle is emptied.
    void detach();

private:
    QMetaObject::Connection m_connection;
    std::shared_ptr<std::atomic<bool>> m_alive;
};

// Subscriptions of one owner (a view model, a screen), all cancelled when it is destroyed.
class SubscriptionList {
public:
    SubscriptionList() = default;
    SubscriptionList(const SubscriptionList&) = delete;
    SubscriptionList& operator=(const SubscriptionList&) = delete;
    ~SubscriptionList() { cancelAll(); }

    void add(Subscription subscription) { m_items.push_back(std::move(subscription)); }
    SubscriptionList& operator+=(Subscription subscription) {
        add(std::move(subscription));
        return *this;
    }
    void cancelAll();
    qsizetype size() const { return qsizetype(m_items.size()); }

private:
    std::vector<Subscription> m_items;
};

} // namespace vireo
