#pragma once

#include "core/reactive/subject.h"
#include "sources/tasks/task.h"

#include <QList>
#include <memory>

namespace vireo {

// The background task worker as the main worker sees it. Registered in the main worker only.
class TaskManager {
public:
    virtual ~TaskManager() = default;
    // Hands the task to the worker at once; nothing is awaited.
    virtual void enqueue(const AnyTask& task) = 0;
    // The latest state of every task, in the order their ids first appeared: first the current
    // list, then every new one.
    virtual std::shared_ptr<Observable<QList<TaskState>>> progress() = 0;
};

} // namespace vireo
