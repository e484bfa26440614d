#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <functional>

namespace vireo {

// A long-lived worker thread that runs its own event loop, for work that must live on one thread
// and answer through signals (network replies, keyring jobs). Started at construction; stopped
// (its event loop quit and the thread joined) by stop() or at destruction. Objects the posted
// functions make on the thread go with it: the thread's QThreadStorage is cleared on that thread.
class LoopThread {
public:
    explicit LoopThread(const QString& name);
    ~LoopThread();
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    // Queues fn to the thread; false (fn dropped unrun) once the thread has stopped.
    bool post(std::function<void()> fn);
    // An object living on the thread (a context for continuations), null once stopped.
    QObject* context() const;
    QThread* thread() const { return m_thread; }
    void stop();

private:
    mutable QMutex m_mutex;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr; // lives on m_thread, deleted there
};

} // namespace vireo
