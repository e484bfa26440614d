/*
 * Takes the platform name at once and the version when its future finishes; the text and the ready
 * flag are both set before the one signal that announces them.
 */
#include "screens/settings/appinfoviewmodel.h"

namespace vireo {

AppInfoViewModel::AppInfoViewModel(QFuture<Result<QString>> version, const Result<QString>& platform,
                                   QObject* parent)
    : QObject(parent), m_platform(platform.isSuccess() ? platform.value().toLower() : QString()) {
    thenOn(version, this, [this](const Result<QString>& result) {
        m_version = result.isSuccess() && !result.value().isEmpty() ? result.value() : QStringLiteral("Unknown");
        m_ready = true;
        emit readyChanged();
    });
}

} // namespace vireo
