#include "app/updater/processrunner.h"

#include <QProcess>

namespace vireo {

bool SystemProcessRunner::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

} // namespace vireo
