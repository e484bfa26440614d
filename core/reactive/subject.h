#pragma once

#include "core/apperror.h"
#include "core/reactive/subjectchannel.h"
#include "core/reactive/subscription.h"

#include <QMutex>
#include <QRecursiveMutex>
#include <QThread>
#include <functional>
#include <optional>

namespace vireo {

// Anything a listener can subscribe to. The listener runs on the thread of its context object
// and never after that object is destroyed or the subscription is cancelled.
template <typename T>
class Observable {
public:
    using Listener = std::function<void(const T&)>;
    virtual ~Observable() = default;
    virtual Subscription subscribe(QObject* context, Listener listener) = 0;
};

// Hands every pushed value to its current listeners. push() may be called from any thread.
template <typename T>
class Subject : public Observable<T> {
public:
    using typename Observable<T>::Listener;

    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    virtual void push(T value) { emit m_channel->pushed(SubjectPayload{std::make_shared<const T>(std::move(value))}); }

    Subscription subscribe(QObject* context, Listener listener) override {
        auto alive = std::make_shared<std::atomic<bool>>(true);
        auto connection = connectListener(context, alive, std::move(listener));
        return Subscription(std::move(connection), std::move(alive));
    }

protected:
    QMetaObject::Connection connectListener(QObject* context, const std::shared_ptr<std::atomic<bool>>& alive,
                                            Listener listener) {
        if (!context) throw AppError(QStringLiteral("A subscription needs a context object"));
        return QObject::connect(m_channel.get(), &SubjectChannel::pushed, context,
                                [alive, listener = std::move(listener)](const SubjectPayload& payload) {
                                    if (alive->load()) listener(*static_cast<const T*>(payload.value.get()));
                                });
    }

    // Delivers value to one listener only, with the same rules as a push.
    static void deliverOne(QObject* context, const std::shared_ptr<std::atomic<bool>>& alive, Listener listener,
                           T value) {
        auto call = [alive, listener = std::move(listener), value = std::move(value)] {
            if (alive->load()) listener(value);
        };
        if (context->thread() == QThread::currentThread()) call();
        else QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
    }

private:
    std::unique_ptr<SubjectChannel> m_channel = std::make_unique<SubjectChannel>();
};

// A subject that holds its current value; a new listener first receives that value.
template <typename T>
class BehaviorSubject : public Subject<T> {
public:
    using typename Observable<T>::Listener;

    BehaviorSubject() = default;
    explicit BehaviorSubject(T initial) : m_value(std::move(initial)) {}

    bool hasValue() const {
        QMutexLocker lock(&m_mutex);
        return m_value.has_value();
    }
    // The current value; throws AppError when nothing was pushed yet.
    T value() const {
        QMutexLocker lock(&m_mutex);
        if (!m_value) throw AppError(QStringLiteral("BehaviorSubject has no value yet"));
        return *m_value;
    }
    std::optional<T> valueOrNull() const {
        QMutexLocker lock(&m_mutex);
        return m_value;
    }

    // Stored and handed out under one order lock, so listeners receive concurrent pushes in the
    // order they were stored and the last value they see is value().
    void push(T value) override {
        QMutexLocker order(&m_orderMutex);
        {
            QMutexLocker lock(&m_mutex);
            m_value = value;
        }
        Subject<T>::push(std::move(value));
    }

    Subscription subscribe(QObject* context, Listener listener) override {
        auto alive = std::make_shared<std::atomic<bool>>(true);
        // Connected, read and the current value handed out between two pushes: it comes before
        // every later value and is never missed.
        QMutexLocker order(&m_orderMutex);
        std::optional<T> current = valueOrNull();
        QMetaObject::Connection connection = this->connectListener(context, alive, listener);
        if (current) Subject<T>::deliverOne(context, alive, listener, std::move(*current));
        return Subscription(std::move(connection), std::move(alive));
    }

private:
    // Held across a push or subscription; recursive, as a listener run directly may push again.
    QRecursiveMutex m_orderMutex;
    mutable QMutex m_mutex; // the value only, never held while a listener runs
    std::optional<T> m_value;
};

} // namespace vireo
