#include "core/threading/loopthread.h"

#include <QMutexLocker>
#include <QSemaphore>

namespace vireo {
namespace {
// Calls body, which runs the thread's event loop through the given function.
class BodyThread : public QThread {
public:
    explicit BodyThread(std::function<void(const std::function<int()>&)> body) : m_body(std::move(body)) {}

protected:
    void run() override {
        m_body([this] { return exec(); });
    }

private:
    std::function<void(const std::function<int()>&)> m_body;
};
} // namespace

LoopThread::LoopThread(const QString& name) {
    QSemaphore started;
    m_thread = new BodyThread([this, &started](const std::function<int()>& exec) {
        QObject context;
        {
            QMutexLocker lock(&m_mutex);
            m_context = &context;
        }
        started.release();
        exec();
        QMutexLocker lock(&m_mutex);
        m_context = nullptr;
    });
    m_thread->setObjectName(name);
    m_thread->start();
    started.acquire();
}

LoopThread::~LoopThread() {
    stop();
    delete m_thread;
}

bool LoopThread::post(std::function<void()> fn) {
    QMutexLocker lock(&m_mutex);
    if (!m_context) return false;
    // Queued while the lock is held, so the context cannot go in between; an event left in the
    // queue when the loop ends is dropped with its function.
    return QMetaObject::invokeMethod(m_context, std::move(fn), Qt::QueuedConnection);
}

QObject* LoopThread::context() const {
    QMutexLocker lock(&m_mutex);
    return m_context;
}

void LoopThread::stop() {
    if (!m_thread || m_thread->isFinished()) return;
    m_thread->quit();
    if (QThread::currentThread() != m_thread) m_thread->wait();
}

} // namespace vireo
