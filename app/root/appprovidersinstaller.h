#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// Installs the application's providers when the root view is made, before anything below it
// reads them; `installed` turns true once they are there.
class AppProvidersInstaller : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool installed READ installed NOTIFY installedChanged)

public:
    using QObject::QObject;
    bool installed() const { return m_installed; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void installedChanged();

private:
    bool m_installed = false;
};

} // namespace vireo
