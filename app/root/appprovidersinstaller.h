#pragma once

#include <QObject>
#include <QPointer>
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
    // The player controller made by start-up, given before the view is complete.
    Q_PROPERTY(QObject* playerController MEMBER m_playerController)

public:
    using QObject::QObject;
    bool installed() const { return m_installed; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void installedChanged();

private:
    bool m_installed = false;
    QPointer<QObject> m_playerController;
};

} // namespace vireo
