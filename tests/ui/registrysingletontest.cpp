/*
 * Checks how QML reaches a C++ object as a singleton, either installed directly or fetched from
 * the service locator on first use. The type is registered with QML once for the suite, and each
 * read builds a new engine that asks Counter::create for the object. What is installed is shared
 * by the whole process, so a test installs before it reads and TearDown clears it.
 */
#include "core/registry/servicelocator.h"
#include "ui/installsingleton.h"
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

// Returns -1 when the QML object could not be made, a value no test installs.
int readInQml() {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport Vireo.Test.Registry\nQtObject { property int read: Counter.value }",
                      QUrl(QStringLiteral("qrc:/registrysingletontest.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object) ADD_FAILURE() << component.errorString().toStdString();
    return object ? object->property("read").toInt() : -1;
}

// Both the installed object and the locator outlive a test, so they are cleared after each one.
class RegistrySingletonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qmlRegisterSingletonType<Counter>("Vireo.Test.Registry", 1, 0, "Counter", &Counter::create);
    }
    void TearDown() override {
        Counter::uninstallSingleton();
        serviceLocator().reset();
    }
};

} // namespace

TEST_F(RegistrySingletonTest, HandsOutTheInstalledObjectOwnedByCpp) {
    Counter counter(7);
    Counter::installSingleton(&counter);
    EXPECT_EQ(readInQml(), 7);
    EXPECT_EQ(QJSEngine::objectOwnership(&counter), QJSEngine::CppOwnership);
    // The engine has gone; the object is still whole.
    EXPECT_EQ(counter.value, 7);
}

// Installing must not run the factory. Two reads use two engines, yet made ends at 1.
TEST_F(RegistrySingletonTest, ARegistryEntryIsMadeAtTheFirstReadOnly) {
    int made = 0;
    serviceLocator().registerLazySingleton<Counter>([&made] {
        ++made;
        return std::make_shared<Counter>(3);
    });
    installSingletonFrom<Counter>(serviceLocator());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(readInQml(), 3);
    EXPECT_EQ(readInQml(), 3);
    EXPECT_EQ(made, 1);
}

using RegistrySingletonDeathTest = RegistrySingletonTest;

TEST_F(RegistrySingletonDeathTest, AMissingObjectEndsTheStartNamingTheType) {
    // This style starts the test program again for each death statement, so no threads are carried
    // into a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Counter::create(nullptr, nullptr), "The views read Counter, which is not there: it was never installed");

    installSingletonFrom<Counter>(serviceLocator()); // nothing registered
    EXPECT_DEATH(Counter::create(nullptr, nullptr), "Counter, which is not there: No service registered for");

    // The object dies while still installed, which must be told apart from never having been
    // installed.
    auto gone = std::make_unique<Counter>(1);
    Counter::installSingleton(gone.get());
    gone.reset();
    EXPECT_DEATH(Counter::create(nullptr, nullptr), "Counter, which is not there: its object is gone");
}

#include "registrysingletontest.moc"
