/*
 * Keeps the list of dialogs asked for and not yet closed, announces them to the view by signals
 * and settles each one with the result the view reports. A request enters through add(), which
 * gives it an id and announces it at once, or leaves it for attachView() when there is no view
 * yet. The view answers with that id: complete() takes the request out of the list, finishes its
 * promise and then calls its onClosed. For a route's card, contentMade() must come while
 * componentRequested is being emitted, as the view model and the component pass from the request
 * to the content there.
 */
#include "ui/dialogs/dialoghost.h"

#include "core/log.h"
#include "ui/l10n/applocalizations.h"

#include <QJSEngine>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>

namespace vireo {

// What is set decides the kind: a route's view model, else an alert, else a component. The request
// is shared, so a caller can still use it after complete() has taken it out of the list.
struct DialogHost::Request {
    int id = 0;
    bool card = false;
    std::optional<AlertDialogContent> alert;
    // Not owned: when the component is destroyed while the request waits, the signal carries null.
    QPointer<QQmlComponent> component;
    QString barrierLabel;
    QVariantMap properties;
    QPromise<QVariant> promise;
    QJSValue onClosed;
    // A route's card: its page and view model, held until the card's content takes them.
    RoutePage route;
    // Handed to the content together with the view model, so it lives as long as the item made
    // from it.
    std::unique_ptr<QQmlComponent> routeComponent;
};

AlertDialogContent buildErrorDialog(const QString& message) {
    return {QStringLiteral("Error"), QStringLiteral("Message: ") + message, {QStringLiteral("Ok")}};
}

DialogHost::DialogHost(QObject* parent) : QObject(parent) {}

// Ends the futures of open requests without a result and without calling onClosed. An unfinished
// QPromise would cancel its future when destroyed.
DialogHost::~DialogHost() {
    for (const auto& request : m_requests) request->promise.finish();
}

// The request must be in the list before it is emitted: the view may call contentMade() or
// complete() from inside the signal, and both look it up by id. The pointer is taken by value,
// which keeps the request alive when that call removes it.
int DialogHost::add(std::shared_ptr<Request> request) {
    request->id = m_nextId++;
    request->promise.start();
    m_requests.append(request);
    emit openCountChanged();
    if (m_viewAttached) emitRequest(*request);
    return request->id;
}

void DialogHost::emitRequest(Request& request) {
    if (request.route.viewModel)
        emitRouteRequest(request);
    else if (request.alert)
        emit alertRequested(request.id, request.alert->title, request.alert->text, request.alert->actions,
                            request.barrierLabel);
    else
        emit componentRequested(request.id, request.component.data(), request.barrierLabel, request.card,
                                request.properties);
}

QFuture<QVariant> DialogHost::showPlatformDialog(const AlertDialogContent& content, const QString& barrierLabel) {
    auto request = std::make_shared<Request>();
    request->alert = content;
    request->barrierLabel = barrierLabel;
    QFuture<QVariant> future = request->promise.future();
    add(request);
    return future;
}

// onClosed is set before add(), so it is called even when the view completes the request from
// inside the signal.
void DialogHost::showPlatformDialog(QQmlComponent* content, const QString& barrierLabel, const QJSValue& onClosed) {
    auto request = std::make_shared<Request>();
    request->component = content;
    request->barrierLabel = barrierLabel;
    request->onClosed = onClosed;
    add(request);
}

void DialogHost::showCardDialog(QQmlComponent* content, const QJSValue& onClosed, const QVariantMap& properties) {
    auto request = std::make_shared<Request>();
    request->component = content;
    request->properties = properties;
    request->card = true;
    request->barrierLabel = QString::fromLatin1(kCardBarrierLabel);
    request->onClosed = onClosed;
    add(request);
}

QFuture<QVariant> DialogHost::showCardDialogForResult(QQmlComponent* content) {
    auto request = std::make_shared<Request>();
    request->component = content;
    request->card = true;
    request->barrierLabel = QString::fromLatin1(kCardBarrierLabel);
    QFuture<QVariant> future = request->promise.future();
    add(request);
    return future;
}

void DialogHost::addRoute(Route::Page route, PageFactory factory) { m_routes.add(route, std::move(factory)); }

// Null when the factory gave no view model, or when the load failed inside add(), where complete()
// has already removed the request. Without a view nothing is loaded yet, so the waiting request
// counts as opened.
std::shared_ptr<DialogHost::Request> DialogHost::openRoute(Route::Page route, const QVariantMap& arguments) {
    RoutePage page = m_routes.makeOrLog(route, arguments);
    if (!page.viewModel) return nullptr;
    auto request = std::make_shared<Request>();
    request->route = std::move(page);
    request->card = true;
    request->barrierLabel = QString::fromLatin1(kCardBarrierLabel);
    add(request);
    // Shown, waiting for the view, or closed already because its page did not load.
    return m_requests.contains(request) ? request : nullptr;
}

bool DialogHost::open(Route::Page route, const QVariantMap& arguments, const QJSValue& onClosed) {
    const auto request = openRoute(route, arguments);
    // Set only now, so a load that failed inside openRoute() calls nothing. A request still
    // waiting for the view has it by the time it is loaded, and a failure then reaches it as an
    // invalid result.
    if (request) request->onClosed = onClosed;
    return request != nullptr;
}

QFuture<QVariant> DialogHost::openForResult(Route::Page route, const QVariantMap& arguments) {
    const auto request = openRoute(route, arguments);
    return request ? request->promise.future() : QtFuture::makeReadyFuture(QVariant());
}

void DialogHost::emitRouteRequest(Request& request) {
    const QString page = request.route.page.toString();
    const int id = request.id;
    const auto failed = [&](const QString& reason) {
        appLogger().error(QStringLiteral("The card ") + page + QStringLiteral(" did not load on the dialog host: ") + reason);
        complete(id, QVariant()); // and the view model goes with the request
    };
    // Null as well when attachView() was given no view or the view is gone; routes then fail,
    // while alerts and plain components are still announced.
    QQmlEngine* engine = m_view ? qmlEngine(m_view) : nullptr;
    if (!engine) return failed(QStringLiteral("no view is attached"));
    // A page that does not compile never reaches the view: the card would stay empty.
    request.routeComponent = std::make_unique<QQmlComponent>(engine, request.route.page, QQmlComponent::PreferSynchronous);
    // Anything but ready is a failure, including a page that is still loading.
    if (!request.routeComponent->isReady()) return failed(request.routeComponent->errorString().trimmed());
    QObject* viewModel = request.route.viewModel.get();
    // No garbage collector takes it: its card's content, or the request, frees it.
    QJSEngine::setObjectOwnership(viewModel, QJSEngine::CppOwnership);
    // contentMade() empties route.viewModel during this emission, so a view model still there
    // afterwards means nobody took it. If the view has closed the card by then, complete() finds
    // no such id and does nothing more.
    emit componentRequested(id, request.routeComponent.get(), request.barrierLabel, true,
                            {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}});
    // The view makes the content while it shows the card: taken now, or never made.
    if (request.route.viewModel) failed(QStringLiteral("the view did not make it"));
}

// Compares pointers: the content must hold this very view model in its "viewModel" property. On a
// mismatch or null content, ownership stays with the request and is freed with it.
bool DialogHost::contentMade(int id, QObject* content) {
    for (const auto& request : std::as_const(m_requests)) {
        if (request->id != id || !request->route.viewModel) continue;
        QObject* viewModel = request->route.viewModel.get();
        if (!content || content->property("viewModel").value<QObject*>() != viewModel) return false;
        request->route.viewModel.release()->setParent(content);
        request->routeComponent.release()->setParent(content);
        return true;
    }
    // A card made from a view's own component has no view model to hand over, so its content is
    // accepted as it is.
    return true;
}

void DialogHost::showErrorDialog(const QString& message, const QJSValue& onClosed) {
    auto request = std::make_shared<Request>();
    request->alert = buildErrorDialog(message);
    request->barrierLabel = QString::fromLatin1(kErrorBarrierLabel);
    request->onClosed = onClosed;
    add(request);
}

// Only the first call counts. The flag and the view are set before the loop, so a request made
// during it is emitted by add() and not twice; the loop runs over a copy because complete() may
// shorten the list meanwhile.
void DialogHost::attachView(QObject* view) {
    if (m_viewAttached) return;
    m_viewAttached = true;
    m_view = view;
    const auto waiting = m_requests;
    for (const auto& request : waiting) emitRequest(*request);
}

// The request leaves the list before anyone is told, so a second call with the same id does
// nothing and onClosed may open another dialog.
void DialogHost::complete(int id, const QVariant& result) {
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        if (m_requests[i]->id != id) continue;
        const std::shared_ptr<Request> request = m_requests.takeAt(i);
        emit openCountChanged();
        request->promise.addResult(result);
        request->promise.finish();
        if (request->onClosed.isCallable()) {
            // Without an engine for this object the callback gets undefined instead of the result.
            QJSEngine* engine = qjsEngine(this);
            request->onClosed.call({engine ? engine->toScriptValue(result) : QJSValue()});
        }
        return;
    }
}

QFuture<void> showFailureDialog(DialogHost& host, const AppError& error) {
    return QFuture<void>(
        host.showPlatformDialog(buildErrorDialog(error.message()), QString::fromLatin1(kErrorBarrierLabel)));
}

QFuture<void> showFailureDialog(DialogHost& host, std::exception_ptr error) {
    return showFailureDialog(host, AppError::from(error));
}

// The order of the buttons matters: "Cancel" is index 0 and "Submit" index 1, so 1 gives true,
// while 0 or a dismissal (an invalid value) gives false. Throws before any dialog is requested
// when there is no localisation scope.
QFuture<bool> showConfirmDialog(DialogHost& host, const QString& title, const QString& message) {
    const AppLocalizations& texts = AppLocalizations::of();
    return host.showPlatformDialog({title, message, {texts.cancel(), texts.submit()}}, QString::fromLatin1(kConfirmBarrierLabel))
        .then([](const QVariant& pressed) { return pressed.isValid() && !pressed.isNull() && pressed.toInt() == 1; });
}

} // namespace vireo
