#include "app/qmlsetup.h"

#include "screens/image/remoteimage.h"

#include <QQmlEngine>

namespace vireo {

void setUpQmlEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    installRemoteImageNetwork(engine);
}

} // namespace vireo
