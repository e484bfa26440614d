#pragma once

#include "ui/registrysingleton.h"
#include "ui/routenavigator.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The side panel's navigator: the settings menu at the bottom and the pages opened over it. The
// panel attaches its StackView; its routes come from the wiring (registerSettingsPages). Views
// outside the panel ask for it with show(), its pages close it with close().
class SidePanelNavigator : public vireo::RouteNavigator, public RegistrySingleton<SidePanelNavigator> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible on purpose: QML takes the registry's instance.
    explicit SidePanelNavigator(QObject* parent);

    // Asks the panel to open on the settings menu with the route's page on top.
    Q_INVOKABLE void show(vireo::Route::Page route, const QVariantMap& arguments = {}) { emit showRequested(route, arguments); }
    // Asks the panel to close.
    Q_INVOKABLE void close() { emit closeRequested(); }

signals:
    void showRequested(vireo::Route::Page route, const QVariantMap& arguments);
    void closeRequested();
};

} // namespace vireo
