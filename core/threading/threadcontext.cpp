#include "core/threading/threadcontext.h"

#include <QThreadStorage>

namespace vireo {

QObject* threadContext() {
    static QThreadStorage<QObject*> contexts;
    if (!contexts.hasLocalData()) contexts.setLocalData(new QObject());
    return contexts.localData();
}

} // namespace vireo
