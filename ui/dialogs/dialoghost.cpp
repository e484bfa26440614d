#include "ui/dialogs/dialoghost.h"

#include "ui/l10n/applocalizations.h"

#include <QJSEngine>
#include <QPromise>
#include <QQmlComponent>

namespace vireo {

struct DialogHost::Request {
    int id = 0;
    bool card = false;
    std::optional<AlertDialogContent> alert;
    QPointer<QQmlComponent> component;
    QString barrierLabel;
    QVariantMap properties;
    QPromise<QVariant> promise;
    QJSValue onClosed;
};

AlertDialogContent buildErrorDialog(const QString& message) {
    return {QStringLiteral("Error"), QStringLiteral("Message: ") + message, {QStringLiteral("Ok")}};
}

DialogHost::DialogHost(QObject* parent) : QObject(parent) {}

DialogHost::~DialogHost() {
    for (const auto& request : m_requests) request->promise.finish();
}

int DialogHost::add(std::shared_ptr<Request> request) {
    request->id = m_nextId++;
    request->promise.start();
    m_requests.append(request);
    emit openCountChanged();
    if (m_viewAttached) emitRequest(*request);
    return request->id;
}

void DialogHost::emitRequest(const Request& request) {
    if (request.alert)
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

void DialogHost::showErrorDialog(const QString& message, const QJSValue& onClosed) {
    auto request = std::make_shared<Request>();
    request->alert = buildErrorDialog(message);
    request->barrierLabel = QString::fromLatin1(kErrorBarrierLabel);
    request->onClosed = onClosed;
    add(request);
}

void DialogHost::attachView() {
    if (m_viewAttached) return;
    m_viewAttached = true;
    const auto waiting = m_requests;
    for (const auto& request : waiting) emitRequest(*request);
}

void DialogHost::complete(int id, const QVariant& result) {
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        if (m_requests[i]->id != id) continue;
        const std::shared_ptr<Request> request = m_requests.takeAt(i);
        emit openCountChanged();
        request->promise.addResult(result);
        request->promise.finish();
        if (request->onClosed.isCallable()) {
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

QFuture<bool> showConfirmDialog(DialogHost& host, const QString& title, const QString& message) {
    const AppLocalizations& texts = AppLocalizations::of();
    return host.showPlatformDialog({title, message, {texts.cancel(), texts.submit()}}, QString::fromLatin1(kConfirmBarrierLabel))
        .then([](const QVariant& pressed) { return pressed.isValid() && !pressed.isNull() && pressed.toInt() == 1; });
}

} // namespace vireo
