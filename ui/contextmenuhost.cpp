#include "ui/contextmenuhost.h"

#include "core/log.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace vireo {

ContextMenuHost::ContextMenuHost(QObject* parent) : QObject(parent) {}

void ContextMenuHost::attachView(QQuickItem* layer) { m_layer = layer; }

bool ContextMenuHost::open(Route::Page route, const QVariantMap& arguments, QQuickItem* context) {
    RoutePage page = m_routes.makeOrLog(route, arguments);
    if (!page.viewModel) return false;
    const auto failed = [&](const QString& reason) {
        appLogger().error(QStringLiteral("The menu ") + page.page.toString() + QStringLiteral(" did not load on the ") +
                          m_routes.label() + QStringLiteral(": ") + reason);
        return false; // and the view model goes with page
    };
    QQmlContext* qml = m_layer ? qmlContext(m_layer) : nullptr;
    if (!qml) return failed(QStringLiteral("no layer is attached"));
    QQmlComponent component(qml->engine(), page.page, QQmlComponent::PreferSynchronous);
    if (!component.isReady()) return failed(component.errorString().trimmed());
    QObject* viewModel = page.viewModel.get();
    // No garbage collector takes it: its content, or this function, frees it.
    QJSEngine::setObjectOwnership(viewModel, QJSEngine::CppOwnership);
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}, qml));
    if (!made) return failed(component.errorString().trimmed());
    auto* content = qobject_cast<QQuickItem*>(made.get());
    if (!content) return failed(QStringLiteral("it is not an item"));
    if (content->property("viewModel").value<QObject*>() != viewModel) return failed(QStringLiteral("it did not take the view model"));
    // A content that cannot say it is ready, or ask to close, would never show or never go.
    const QMetaObject* type = content->metaObject();
    if (type->indexOfProperty("ready") < 0 || type->indexOfSignal("done()") < 0)
        return failed(QStringLiteral("it has no \"ready\" or no \"done()\""));
    page.viewModel.release()->setParent(content);
    made.release();
    content->setVisible(false);
    content->setParentItem(m_layer);
    content->setParent(m_layer);
    // The layer destroys it once it has closed or is not shown.
    QJSEngine::setObjectOwnership(content, QJSEngine::JavaScriptOwnership);
    emit menuMade(content, context);
    return true;
}

} // namespace vireo
