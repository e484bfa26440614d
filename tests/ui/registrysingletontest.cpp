#include "core/registry/servicelocator.h"
#include "ui/registrysingleton.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

class Counter : public QObject, public RegistrySingleton<Counter> {
    Q_OBJECT
    Q_PROPERTY(int value MEMBER value CONSTANT)
public:
    explicit Counter(int v) : value(v) {}
    int value;
};

} // namespace

TEST(RegistrySingleton, HandsOutTheRegistrysObjectOwnedByCpp) {
    auto counter = std::make_shared<Counter>(7);
    serviceLocator().registerInstance(counter);
    qmlRegisterSingletonType<Counter>("Vireo.Test.Registry", 1, 0, "Counter", &Counter::create);

    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Vireo.Test.Registry\nQtObject { property int read: Counter.value }",
                          QUrl(QStringLiteral("qrc:/registrysingletontest.qml")));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        EXPECT_EQ(object->property("read").toInt(), 7);
        EXPECT_EQ(QJSEngine::objectOwnership(counter.get()), QJSEngine::CppOwnership);
    }
    // The engine has gone; the registry's object is still whole.
    EXPECT_EQ(counter->value, 7);
    serviceLocator().reset();
}

TEST(RegistrySingletonDeathTest, AMissingRegistrationEndsTheStartNamingTheType) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_FALSE(serviceLocator().isRegistered<Counter>());
    EXPECT_DEATH(Counter::create(nullptr, nullptr), "Counter, which is not registered: No service registered for");
}

#include "registrysingletontest.moc"
