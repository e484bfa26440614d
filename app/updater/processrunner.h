#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace vireo {

// Starts a program without waiting for it; never through a shell command line.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // True when the program was started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

class SystemProcessRunner : public ProcessRunner {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

// The runner that the application's updater opens the installer with: the system's, unless one
// was put in its place for the process (tests that start the application record the launch).
std::shared_ptr<ProcessRunner> appProcessRunner();
// Null brings the system's back.
void setAppProcessRunner(std::shared_ptr<ProcessRunner> runner);

} // namespace vireo
