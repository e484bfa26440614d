#pragma once

#include "ui/registrysingleton.h"
#include "ui/routenavigator.h"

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

// The application's one navigator ("App wide navigator"): it opens the full-screen routes (their
// factories come from the wiring) and the root route by name. The root view attaches its
// StackView.
class AppNavigator : public vireo::RouteNavigator, public RegistrySingleton<AppNavigator> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl homePage READ homePage CONSTANT FINAL)

public:
    // Not default-constructible on purpose: QML takes the registry's instance.
    explicit AppNavigator(QUrl homePage, QObject* parent = nullptr);

    QUrl homePage() const { return m_homePage; }

    // Pushes the page of a named route; false (and nothing pushed) when the name has no route.
    Q_INVOKABLE bool pushNamed(const QString& name);
    Q_INVOKABLE void pop();
    // The page of the initial route, as text (StackView takes pages by text, not by url value).
    Q_INVOKABLE QString initialPage() const;

signals:
    void pushRequested(const QString& page);
    void popRequested();

private:
    QUrl m_homePage;
};

} // namespace vireo
