#pragma once

#include "ui/registrysingleton.h"
#include "ui/routenavigator.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The application's pop-up menus: views ask for a menu by route here, and the pop-up layer
// (ContextMenu.qml) shows it at the pointer, one at a time. The route's factory, registered once
// by the wiring, makes the menu's view model in C++; the menu's content is made with it as its
// required property "viewModel" and owns it, so closing the menu frees both.
//
// A content says when it can show (a bool property "ready") and asks to close (a signal "done()").
// The layer shows it once it is ready, and not at all when the item that asked for it (the
// context) is gone or hidden by then.
class ContextMenuHost : public QObject, public RegistrySingleton<ContextMenuHost> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible on purpose: QML takes the registry's instance.
    explicit ContextMenuHost(QObject* parent);

    // Registers the factory of a route shown as a pop-up menu; replaces an earlier one.
    void addRoute(Route::Page route, PageFactory factory) { m_routes.add(route, std::move(factory)); }
    Q_INVOKABLE bool hasRoute(vireo::Route::Page route) const { return m_routes.contains(route); }

    // Makes the route's menu for the item that asks (context), hidden on the layer until it is
    // ready. False, with an error line and nothing left behind, when the route has no factory, its
    // factory fails, no layer is attached or the content does not load.
    Q_INVOKABLE bool open(vireo::Route::Page route, const QVariantMap& arguments = {}, QQuickItem* context = nullptr);

    // Called by the layer: the item the menus' contents are made in, in its QML context.
    Q_INVOKABLE void attachView(QQuickItem* layer);

signals:
    // A menu's content, made hidden inside the layer, which from now on owns it.
    void menuMade(QQuickItem* content, QQuickItem* context);

private:
    RouteTable m_routes{QStringLiteral("context menu host")};
    QPointer<QQuickItem> m_layer;
};

} // namespace vireo
