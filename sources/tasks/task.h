#pragma once

#include "core/apperror.h"

#include <QList>
#include <QString>
#include <chrono>
#include <variant>

namespace vireo {

// What every task carries. The initial delay is set by the enqueuer and printed, never waited
// for: a task starts when the worker receives it.
struct Task {
    QString id; // key of the task's state: the playlist id or the guide-source id
    std::chrono::microseconds initialDelay{0};
    QString toString() const;
    bool operator==(const Task&) const = default;
};

// Imports a playlist's catalogue.
struct RefreshPlaylist : Task {
    QString playlistId;
    static RefreshPlaylist of(const QString& playlistId, std::chrono::microseconds delay = {});
    QString toString() const;
    bool operator==(const RefreshPlaylist&) const = default;
};

// Imports one guide source.
struct RefreshEpg : Task {
    QString sourceId;
    static RefreshEpg of(const QString& sourceId, std::chrono::microseconds delay = {});
    QString toString() const;
    bool operator==(const RefreshEpg&) const = default;
};

// A task as it crosses between the workers, by value.
using AnyTask = std::variant<RefreshPlaylist, RefreshEpg>;

const Task& taskBase(const AnyTask& task);
inline const QString& taskId(const AnyTask& task) { return taskBase(task).id; }

struct TaskRunning {
    QString toString() const { return QStringLiteral("TaskRunning{}"); }
    bool operator==(const TaskRunning&) const = default;
};
struct TaskSucceeded {
    QString toString() const { return QStringLiteral("TaskSucceeded{}"); }
    bool operator==(const TaskSucceeded&) const = default;
};
struct Failed {
    AppError reason;
    QString toString() const;
    bool operator==(const Failed&) const = default;
};
using TaskStatus = std::variant<TaskRunning, TaskSucceeded, Failed>;

struct TaskState {
    TaskStatus status;
    AnyTask task;
    QString toString() const;
    bool operator==(const TaskState&) const = default;

    bool isRunning() const { return std::holds_alternative<TaskRunning>(status); }
    bool isSucceeded() const { return std::holds_alternative<TaskSucceeded>(status); }
    bool isFailed() const { return std::holds_alternative<Failed>(status); }
};

// "h:mm:ss.uuuuuu", as in 0:05:00.000000.
QString delayText(std::chrono::microseconds delay);

} // namespace vireo
