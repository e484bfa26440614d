/*
 * Starts programs through QProcess and hands out the runner to use: the one put in place for the
 * process, or a new system runner while that slot is empty.
 */
#include "app/updater/processrunner.h"

#include <QProcess>

namespace vireo {

bool SystemProcessRunner::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

namespace {
// A local static, so the slot exists from its first use on, whichever function asks first.
std::shared_ptr<ProcessRunner>& replacedRunner() {
    static std::shared_ptr<ProcessRunner> runner;
    return runner;
}
} // namespace

std::shared_ptr<ProcessRunner> appProcessRunner() {
    if (auto runner = replacedRunner()) return runner;
    return std::make_shared<SystemProcessRunner>();
}

void setAppProcessRunner(std::shared_ptr<ProcessRunner> runner) { replacedRunner() = std::move(runner); }

} // namespace vireo
