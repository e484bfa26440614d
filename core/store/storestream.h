#pragma once

#include "core/apperror.h"
#include "core/log.h"
#include "core/reactive/subject.h"
#include "core/result.h"
#include "core/store/changehub.h"
#include "core/store/storeworkers.h"

#include <QPointer>
#include <QSet>

namespace vireo {

// A stream of values read from a store on a store worker: read() runs there once at subscription
// and after every commit in the process that touched one of the classes; the listener gets each
// value on its context's thread, in the order of the commits (StoreWorkers::kWatchReader). An
// error of read() is logged.
template <typename T>
class WorkerStoreObservable : public Observable<T> {
public:
    using Read = std::function<T(Realm&)>;
    WorkerStoreObservable(std::optional<StoreConfig> store, QStringList classNames, Read read)
        : m_store(std::move(store)), m_classNames(std::move(classNames)), m_read(std::move(read)) {}

    Subscription subscribe(QObject* context, typename Observable<T>::Listener listener) override {
        if (!context) throw AppError(QStringLiteral("A subscription needs a context object"));
        auto active = std::make_shared<std::atomic<bool>>(true);
        auto refresh = [active, store = m_store, read = m_read, context = QPointer<QObject>(context),
                        listener = std::move(listener)] {
            if (!active->load() || !context) return;
            thenOn(StoreWorkers::readOn(StoreWorkers::kWatchReader, store, read), context.data(),
                   [active, listener](QFuture<T> done) {
                       if (!active->load()) return;
                       try {
                           listener(done.result());
                       } catch (...) {
                           appLogger().error(QStringLiteral("Store watch failed: ") +
                                             AppError::from(std::current_exception()).message());
                       }
                   });
        };
        const QSet<QString> watched(m_classNames.begin(), m_classNames.end());
        auto connection = QObject::connect(
            &ChangeHub::instance(), &ChangeHub::committed, context,
            [watched, path = StoreWorkers::pathOf(m_store), refresh](const QString& storePath, const QStringList& classes) {
                if (storePath != path) return;
                for (const QString& c : classes)
                    if (watched.contains(c)) return refresh();
            },
            Qt::QueuedConnection);
        QMetaObject::invokeMethod(context, refresh, Qt::QueuedConnection);
        return Subscription(std::move(connection), std::move(active));
    }

private:
    std::optional<StoreConfig> m_store;
    QStringList m_classNames;
    Read m_read;
};

} // namespace vireo
