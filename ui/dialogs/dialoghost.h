#pragma once

#include "core/apperror.h"
#include "ui/registrysingleton.h"

#include <QFuture>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <memory>

class QQmlEngine;
class QJSEngine;
template <typename T> class QPromise;

namespace vireo {

// An alert in the platform's style: a title, a text and its buttons (each closes it).
struct AlertDialogContent {
    QString title;
    QString text;
    QStringList actions;
    bool operator==(const AlertDialogContent&) const = default;
};

// Title "Error", text "Message: " + message, one button "Ok".
AlertDialogContent buildErrorDialog(const QString& message);

inline constexpr const char* kErrorBarrierLabel = "Error";
inline constexpr const char* kCardBarrierLabel = "Vod by category";
inline constexpr const char* kConfirmBarrierLabel = "Confirm dialog";

// The application's dialogs: code and views ask for a dialog here, the root view shows it and
// reports when it has closed. Requests made before the view is attached wait for it.
class DialogHost : public QObject, public RegistrySingleton<DialogHost> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged FINAL)

public:
    // Not default-constructible on purpose: QML takes the registry's instance.
    explicit DialogHost(QObject* parent);
    ~DialogHost() override;

    // Completes with the index of the pressed button, or an invalid value when dismissed.
    QFuture<QVariant> showPlatformDialog(const AlertDialogContent& content, const QString& barrierLabel);
    // A platform dialog around a view's own content; onClosed gets the dialog's result.
    Q_INVOKABLE void showPlatformDialog(QQmlComponent* content, const QString& barrierLabel,
                                        const QJSValue& onClosed = QJSValue());
    // The content on a 4:3 card over the blurred application, made with the given properties
    // (its required ones among them); onClosed gets the result.
    Q_INVOKABLE void showCardDialog(QQmlComponent* content, const QJSValue& onClosed = QJSValue(),
                                    const QVariantMap& properties = {});
    // The same for code: completes with the dialog's result once it has closed.
    QFuture<QVariant> showCardDialogForResult(QQmlComponent* content);
    // The error dialog for a message, for views.
    Q_INVOKABLE void showErrorDialog(const QString& message, const QJSValue& onClosed = QJSValue());

    // Dialogs asked for and not closed yet.
    int openCount() const { return int(m_requests.size()); }

    // Called by the view: once it can show dialogs, and when one has closed.
    Q_INVOKABLE void attachView();
    Q_INVOKABLE void complete(int id, const QVariant& result);

signals:
    void alertRequested(int id, const QString& title, const QString& text, const QStringList& actions,
                        const QString& barrierLabel);
    void componentRequested(int id, QQmlComponent* content, const QString& barrierLabel, bool card,
                            const QVariantMap& properties);
    void openCountChanged();

private:
    struct Request;
    int add(std::shared_ptr<Request> request);
    void emitRequest(const Request& request);

    QList<std::shared_ptr<Request>> m_requests;
    int m_nextId = 1;
    bool m_viewAttached = false;
};

// Shows the error dialog with the message of the error (barrier label "Error"); completes when
// it has closed.
QFuture<void> showFailureDialog(DialogHost& host, const AppError& error);
// Any thrown value: an AppError's message or the text form of the error.
QFuture<void> showFailureDialog(DialogHost& host, std::exception_ptr error);
// The yes/no question: the title, the message and the buttons "Cancel" and "Submit" (in the
// interface language); true only when "Submit" closed it.
QFuture<bool> showConfirmDialog(DialogHost& host, const QString& title, const QString& message);

} // namespace vireo
