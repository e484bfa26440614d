#pragma once

#include "core/apperror.h"
#include "core/result.h"
#include "player/mpv/mpvhandle.h"
#include "player/mpv/mpvvideooutput.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <QVariant>
#include <functional>
#include <memory>

namespace vireo {

struct MpvEngineOptions {
    // false: pictures are decoded and dropped ("vo" "null"), for runs without a window.
    bool renderOutput = true;
    // Properties set after the set-up, in order (e.g. "ao" "null" in tests).
    QList<QPair<QString, QString>> extraProperties;
};

// The engine thread's side of the handle: the handle, its events and the per-address headers.
class MpvEngineWorker;

// One libmpv core on a thread of its own. Events are drained there after the wakeup
// callback and re-emitted as signals; calls run there in the order they were made.
class MpvEngine : public QObject {
    Q_OBJECT
public:
    MpvEngine(MpvEngineOptions options, std::shared_ptr<MpvVideoOutput> output, QObject* parent = nullptr);
    ~MpvEngine() override;

    // Creates and sets up the handle on the engine thread; setupFinished reports the outcome.
    void start();

    // The handle once set up (null before or after a failed set-up); thread-safe.
    MpvHandlePtr handle() const;
    const std::shared_ptr<MpvVideoOutput>& videoOutput() const { return m_output; }
    bool rendersPictures() const { return m_options.renderOutput; }

    // Runs fn with the handle on the engine thread; a throw becomes a Failure.
    template <typename T>
    QFuture<Result<T>> run(std::function<T(MpvHandle&)> fn);

    // Stops what plays and appends address paused, as generation; the headers go with every
    // HTTP request of that address.
    QFuture<Result<Unit>> open(quint64 generation, const QString& address, const QStringList& headers);
    // Marks the end of the current generation (after stop).
    void forgetGeneration();

signals:
    void setupFinished(const QString& error); // empty on success
    void propertyChanged(const QString& name, const QVariant& value);
    void logMessage(const QString& prefix, const QString& level, const QString& text);
    void fileStarted(quint64 generation);
    void fileLoaded(quint64 generation, bool hasVideo);
    void fileEnded(quint64 generation, int reason, int error);

private:
    friend class MpvEngineWorker;
    void post(std::function<void()> fn);

    MpvEngineOptions m_options;
    std::shared_ptr<MpvVideoOutput> m_output;
    QThread m_thread;
    MpvEngineWorker* m_worker = nullptr;
    mutable QMutex m_mutex;
    MpvHandlePtr m_handle;
};

template <typename T>
QFuture<Result<T>> MpvEngine::run(std::function<T(MpvHandle&)> fn) {
    auto promise = std::make_shared<QPromise<Result<T>>>();
    promise->start();
    auto future = promise->future();
    post([this, promise, fn = std::move(fn)] {
        auto handle = this->handle();
        if (!handle) {
            promise->addResult(Failure<T>(AppError(QStringLiteral("The media engine is not running"))));
        } else {
            try {
                promise->addResult(Success(fn(*handle)));
            } catch (...) {
                promise->addResult(Failure<T>(AppError::from(std::current_exception())));
            }
        }
        promise->finish();
    });
    return future;
}

} // namespace vireo
