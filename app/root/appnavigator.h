#pragma once

#include "ui/registrysingleton.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace vireo {

inline constexpr const char* kRootRouteName = "/";
// The page of the root route: the home frame.
inline constexpr const char* kHomePage = "qrc:/qt/qml/Vireo/App/Home/qml/HomeShell.qml";

// The page for a route name of the application's navigator: "/" is the home frame; any other
// name has no route.
std::optional<QUrl> generateRootRoute(const QString& name, const QUrl& homePage = QUrl(QString::fromLatin1(kHomePage)));

// The application's one navigator ("App wide navigator"): code outside the view tree pushes and
// pops pages through it. The root view attaches its StackView.
class AppNavigator : public QObject, public RegistrySingleton<AppNavigator> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString label READ label CONSTANT FINAL)
    Q_PROPERTY(QUrl homePage READ homePage CONSTANT FINAL)
    Q_PROPERTY(QQuickItem* view READ view NOTIFY viewChanged FINAL)

public:
    // Not default-constructible on purpose: QML takes the registry's instance.
    explicit AppNavigator(QUrl homePage, QObject* parent = nullptr);

    QString label() const { return QStringLiteral("App wide navigator"); }
    QUrl homePage() const { return m_homePage; }
    QQuickItem* view() const { return m_view.data(); }

    // Pushes the page of a named route; false (and nothing pushed) when the name has no route.
    Q_INVOKABLE bool pushNamed(const QString& name);
    Q_INVOKABLE void pop();
    // Pushes a page (a QML file) whose required property "viewModel" takes the view model; the
    // page owns the view model from then on.
    void pushPage(const QUrl& page, QObject* viewModel);
    // The page of the initial route, as text (StackView takes pages by text, not by url value).
    Q_INVOKABLE QString initialPage() const;

    // Called by the root view with its StackView.
    Q_INVOKABLE void attach(QQuickItem* stackView);

signals:
    void viewChanged();
    void pushRequested(const QString& page);
    void popRequested();
    void pageRequested(const QString& page, QObject* viewModel);

private:
    QUrl m_homePage;
    QPointer<QQuickItem> m_view;
};

} // namespace vireo
