/*
 * Stands in for the task worker and the sign-in service so that a test decides what they report.
 * Calls from the code under test are recorded or answered at once with finished futures, while the
 * test pushes new states into the public subjects, which the code under test observes through the
 * ordinary interfaces.
 */
#pragma once

#include "cloud/auth/authservice.h"
#include "core/reactive/subject.h"
#include "sources/tasks/taskmanager.h"

#include <QFuture>

namespace vireo::test {

// Records what is enqueued; the test plays the progress the task worker would report.
class RecordingTaskManager : public TaskManager {
public:
    void enqueue(const AnyTask& task) override { enqueued.append(task); }
    std::shared_ptr<Observable<QList<TaskState>>> progress() override { return states; }
    QList<AnyTask> enqueued;
    std::shared_ptr<BehaviorSubject<QList<TaskState>>> states =
        std::make_shared<BehaviorSubject<QList<TaskState>>>(QList<TaskState>());
};

// The sign-in state, changed by the test.
class TestAuth : public AuthService {
public:
    FutureResult<Account> signIn(const SignInMethod&) override {
        return QtFuture::makeReadyFuture(Failure<Account>(AppError("Sign-in is not part of these tests")));
    }
    QFuture<std::optional<Account>> currentAccount() override { return QtFuture::makeReadyFuture(accounts.value()); }
    Observable<std::optional<Account>>& accountChanges() override { return accounts; }
    QFuture<QString> idToken() override { return QtFuture::makeReadyFuture(QString()); }
    QFuture<IdTokenResult> idTokenResult(bool) override { return QtFuture::makeReadyFuture(IdTokenResult{}); }
    // Succeeds without touching accounts, so a test that wants the signed-out state pushes an
    // empty account itself.
    FutureResult<Unit> signOut() override { return QtFuture::makeReadyFuture(Success()); }
    FutureResult<Unit> deleteAccount() override { return signOut(); }
    BehaviorSubject<std::optional<Account>> accounts{std::optional<Account>()};
};

} // namespace vireo::test
