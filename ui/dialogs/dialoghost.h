#pragma once

#include "core/apperror.h"
#include "ui/registrysingleton.h"
#include "ui/routenavigator.h"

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
//
// A card opens either from a view's component (showCardDialog) or by route: the route's factory,
// registered once by the wiring (addRoute), makes the card's view model in C++ and the card's
// content takes it as its required property "viewModel" and owns it, so closing the card frees it.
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
    // Registers the factory of a route shown on a card; replaces an earlier one.
    void addRoute(Route::Page route, PageFactory factory);
    Q_INVOKABLE bool hasRoute(vireo::Route::Page route) const { return m_routes.contains(route); }
    // Opens the route's card; onClosed gets its result once it has closed. False, with an error
    // line and no call of onClosed, when the route has no factory, its factory fails or its page
    // does not load; a page that fails to load after waiting for the view closes the card
    // unanswered (an invalid result).
    Q_INVOKABLE bool open(vireo::Route::Page route, const QVariantMap& arguments = {},
                          const QJSValue& onClosed = QJSValue());
    // The same for code: completes with the card's result once it has closed, or at once with an
    // invalid result when the route does not open.
    QFuture<QVariant> openForResult(Route::Page route, const QVariantMap& arguments = {});

    // The error dialog for a message, for views.
    Q_INVOKABLE void showErrorDialog(const QString& message, const QJSValue& onClosed = QJSValue());

    // Dialogs asked for and not closed yet.
    int openCount() const { return int(m_requests.size()); }

    // Called by the view: once it can show dialogs (the view's engine makes the pages of routes),
    // when it has made the content of a card (which then owns the route's view model), and when
    // one has closed.
    Q_INVOKABLE void attachView(QObject* view = nullptr);
    // False when the content (null: none was made) did not take the route's view model: the view
    // then closes the card.
    Q_INVOKABLE bool contentMade(int id, QObject* content);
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
    void emitRequest(Request& request);
    void emitRouteRequest(Request& request);
    std::shared_ptr<Request> openRoute(Route::Page route, const QVariantMap& arguments);

    RouteTable m_routes{QStringLiteral("dialog host")};
    QPointer<QObject> m_view;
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
