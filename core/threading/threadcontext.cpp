/*
 * Keeps one QObject per calling thread in QThreadStorage, which owns the pointer and deletes it at
 * thread end, and tells the application's thread apart.
 */
#include "core/threading/threadcontext.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadStorage>

namespace vireo {

QObject* threadContext() {
    static QThreadStorage<QObject*> contexts;
    if (!contexts.hasLocalData()) contexts.setLocalData(new QObject());
    return contexts.localData();
}

bool isInterfaceThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

} // namespace vireo
