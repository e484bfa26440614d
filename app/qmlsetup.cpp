#include "app/qmlsetup.h"

#include <QQmlEngine>

namespace vireo {

void setUpQmlEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace vireo
