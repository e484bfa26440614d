#pragma once

#include <QString>
#include <QStringList>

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

} // namespace vireo
