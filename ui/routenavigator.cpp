/*
 * Turns a route and its arguments into a page on the attached StackView. open() has the route
 * table run the factory, which yields a page URL and a view model, and push() then checks the
 * page, asks the view to show it and hands the view model over to the new item. Failures in the
 * factory become exceptions in make(), which makeOrLog() turns into a log line and an empty page.
 */
#include "ui/routenavigator.h"

#include "core/apperror.h"
#include "core/log.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QMetaEnum>

namespace vireo {

QString Route::nameOf(Page route) {
    // valueToKey() gives null for a number that is no enumerator; the log then shows the number
    // itself.
    const char* key = QMetaEnum::fromType<Page>().valueToKey(route);
    return key ? QString::fromLatin1(key) : QString::number(int(route));
}

void throwMissingRouteArgument(Route::Page route, const QString& key) {
    throw AppError(QStringLiteral("The route ") + Route::nameOf(route) + QStringLiteral(" was opened without its \"") + key +
                   QStringLiteral("\""));
}

RoutePage RouteTable::make(Route::Page route, const QVariantMap& arguments) const {
    const auto factory = m_factories.constFind(route);
    if (factory == m_factories.cend()) throw AppError(QStringLiteral("No route ") + Route::nameOf(route) + QStringLiteral(" on the ") + label());
    // What the factory throws passes through to the caller unchanged.
    RoutePage page = (*factory)(arguments);
    if (!page.viewModel) throw AppError(QStringLiteral("The route ") + Route::nameOf(route) + QStringLiteral(" made no view model"));
    return page;
}

RoutePage RouteTable::makeOrLog(Route::Page route, const QVariantMap& arguments) const {
    try {
        return make(route, arguments);
    } catch (const std::exception& e) {
        appLogger().error(QStringLiteral("The route ") + Route::nameOf(route) + QStringLiteral(" did not open: ") +
                          QString::fromUtf8(e.what()));
        return {};
    }
}

RouteNavigator::RouteNavigator(QString label, QObject* parent) : QObject(parent), m_routes(std::move(label)) {}

bool RouteNavigator::open(Route::Page route, const QVariantMap& arguments) {
    RoutePage page = m_routes.makeOrLog(route, arguments);
    // An empty page was already logged by makeOrLog(), so push() is skipped and does not log a
    // second error.
    return page.viewModel && push(std::move(page));
}

bool RouteNavigator::push(RoutePage page) {
    const auto failed = [&](const QString& reason) {
        appLogger().error(QStringLiteral("The page ") + page.page.toString() + QStringLiteral(" did not load on the ") + label() +
                          QStringLiteral(": ") + reason);
        return false; // and the view model goes with page
    };
    QObject* viewModel = page.viewModel.get();
    if (!viewModel) return failed(QStringLiteral("it has no view model"));
    // m_view is a QPointer: once the view is destroyed it reads null, and push() fails here
    // instead of using a dangling pointer.
    QQmlEngine* engine = m_view ? qmlEngine(m_view) : nullptr;
    if (!engine) return failed(QStringLiteral("no view is attached"));
    // A page that does not compile never reaches the view: StackView would keep an empty entry.
    QQmlComponent component(engine, page.page, QQmlComponent::PreferSynchronous);
    if (!component.isReady()) return failed(component.errorString().trimmed());
    // No garbage collector takes it: its page, or this function, frees it.
    QJSEngine::setObjectOwnership(viewModel, QJSEngine::CppOwnership);
    // The handler has to run within this emit, because the lines below look at the view's current
    // item straight away.
    emit pageRequested(page.page.toString(), viewModel);
    // StackView makes the page while it pushes it: on top now, or never made.
    auto* top = m_view ? m_view->property("currentItem").value<QQuickItem*>() : nullptr;
    // Comparing view models tells the new page from one that was already on top.
    if (!top || top->property("viewModel").value<QObject*>() != viewModel) return failed(QStringLiteral("the view did not make it"));
    // Ownership passes from the unique_ptr to the page item only after the push is confirmed;
    // every earlier return still frees the view model.
    page.viewModel.release()->setParent(top);
    return true;
}

void RouteNavigator::attach(QQuickItem* stackView) {
    m_view = stackView;
    emit viewChanged();
}

} // namespace vireo
