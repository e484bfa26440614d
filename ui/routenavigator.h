#pragma once

#include "ui/route.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

// A route's page as its factory makes it: the page (a QML file) and a new view model, which the
// page takes as its required property "viewModel".
struct RoutePage {
    QUrl page;
    std::unique_ptr<QObject> viewModel;
};

// Makes a route's page from the arguments the route was opened with; throws (AppError) when they
// do not name what the route shows.
using PageFactory = std::function<RoutePage(const QVariantMap& arguments)>;

// The factories of the routes that one opener (a navigator, the dialog host) shows.
class RouteTable {
public:
    // The label names the opener in log lines.
    explicit RouteTable(QString label) : m_label(std::move(label)) {}

    const QString& label() const { return m_label; }
    // Registers the route's factory; replaces an earlier one.
    void add(Route::Page route, PageFactory factory) { m_factories.insert(route, std::move(factory)); }
    bool contains(Route::Page route) const { return m_factories.contains(route); }
    // The route's page as its factory makes it; throws AppError when the route has no factory,
    // the factory fails or it makes no view model.
    RoutePage make(Route::Page route, const QVariantMap& arguments) const;
    // The same, or an empty page (no view model) with an error line saying why the route did not open.
    RoutePage makeOrLog(Route::Page route, const QVariantMap& arguments) const;

private:
    QString m_label;
    QHash<int, PageFactory> m_factories;
};

// A navigator that opens routes: each route's factory is registered once by the wiring, opening
// a route makes the page's view model in C++ and pushes the page with it onto the StackView the
// view attached. The page owns its view model: it is the view model's parent from the push on, so
// popping the page frees both; a view model whose page fails to load is freed at once.
class RouteNavigator : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString label READ label CONSTANT FINAL)
    Q_PROPERTY(QQuickItem* view READ view NOTIFY viewChanged FINAL)

public:
    // The label names the navigator in log lines.
    explicit RouteNavigator(QString label, QObject* parent = nullptr);

    QString label() const { return m_routes.label(); }
    QQuickItem* view() const { return m_view.data(); }

    // Registers the route's factory; replaces an earlier one.
    void addRoute(Route::Page route, PageFactory factory) { m_routes.add(route, std::move(factory)); }
    Q_INVOKABLE bool hasRoute(vireo::Route::Page route) const { return m_routes.contains(route); }

    // Opens the route's page on top; false, with an error line, when the route has no factory,
    // its factory fails or its page does not load.
    Q_INVOKABLE bool open(vireo::Route::Page route, const QVariantMap& arguments = {});
    // The route's page as its factory makes it, not pushed; throws AppError when the route has no
    // factory or the factory fails.
    RoutePage make(Route::Page route, const QVariantMap& arguments) const { return m_routes.make(route, arguments); }
    // Pushes a page made outside a factory, with the same ownership.
    bool push(RoutePage page);

    // Called by the view with its StackView.
    Q_INVOKABLE void attach(QQuickItem* stackView);

signals:
    void viewChanged();
    // The view pushes the page with {viewModel: viewModel} onto its StackView, at once.
    void pageRequested(const QString& page, QObject* viewModel);

private:
    RouteTable m_routes;
    QPointer<QQuickItem> m_view;
};

[[noreturn]] void throwMissingRouteArgument(Route::Page route, const QString& key);

// The argument of a route, as the factory reads it: the value under the key, of type T; throws
// AppError naming the route and the key when there is none of that type.
template <typename T>
T routeArgument(Route::Page route, const QVariantMap& arguments, const QString& key) {
    const QVariant value = arguments.value(key);
    if (!value.canConvert<T>()) throwMissingRouteArgument(route, key);
    return value.value<T>();
}

} // namespace vireo
