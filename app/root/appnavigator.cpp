/*
 * Turns route names into page addresses and navigation requests into signals. No view is touched
 * here: whoever is connected to pushRequested and popRequested moves the actual stack.
 */
#include "app/root/appnavigator.h"

#include "core/log.h"


namespace vireo {

std::optional<QUrl> generateRootRoute(const QString& name, const QUrl& homePage) {
    if (name == QLatin1String(kRootRouteName)) return homePage;
    return std::nullopt;
}

AppNavigator::AppNavigator(QUrl homePage, QObject* parent)
    : RouteNavigator(QStringLiteral("App wide navigator"), parent), m_homePage(std::move(homePage)) {}

bool AppNavigator::pushNamed(const QString& name) {
    const auto page = generateRootRoute(name, m_homePage);
    if (!page) {
        appLogger().error(QStringLiteral("No route named \"") + name + QStringLiteral("\" on the ") + label());
        return false;
    }
    emit pushRequested(page->toString());
    return true;
}

void AppNavigator::pop() { emit popRequested(); }

QString AppNavigator::initialPage() const {
    // value() cannot throw: kRootRouteName is the one name that generateRootRoute maps to a page.
    return generateRootRoute(QString::fromLatin1(kRootRouteName), m_homePage).value().toString();
}

} // namespace vireo
