#include "app/qmlsetup.h"
#include "core/paths.h"
#include "core/store/classes.h"
#include "core/store/realm.h"
#include "core/store/storefiles.h"
#include "legacy/store/legacylocation.h"
#include "tests/legacy/legacystorebuilder.h"
#include "tests/legacy/migrationpause.h"
#include "tests/testsupport.h"
#include "ui/l10n/apptexts.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
    if (!root) return nullptr;
    if (root->objectName() == objectName && root->isVisible()) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, objectName)) return found;
    return nullptr;
}

// A legacy store with enough channels that the migration is still converting when the test
// holds the data store's write lock.
void buildStore() {
    test::LegacyStoreBuilder builder;
    IsarProfile p;
    p.id = 1;
    p.uuid = QStringLiteral("XC_splash");
    builder.put(QList<IsarProfile>{p});
    builder.put(QList<IsarCategory>{{10'000'001, QStringLiteral("News"), 0, 1}});
    QList<IsarChannel> channels;
    for (int i = 0; i < 20'000; ++i) {
        IsarChannel c;
        c.id = 10'000'100 + i;
        c.categories = QList<qint64>{10'000'001};
        c.name = QStringLiteral("Channel %1").arg(i);
        channels.append(c);
    }
    builder.put(channels);
    QList<IsarMovie> movies;
    for (int i = 0; i < 5'000; ++i) movies.append(IsarMovie{.id = 10'100'000 + i, .category_id = 10'000'001, .url = QStringLiteral("m.mkv")});
    builder.put(movies);
}

TEST(MigrationSplashTest, ShowsTheProgressOfTheLegacyMigrationThenTheApplication) {
    QTemporaryDir dir;
    overrideApplicationDirectory(dir.filePath(QStringLiteral("app")));
    auto store = Realm::open(dataStoreConfig()); // made before the worker runs, so that it can be locked
    buildStore();

    AppTexts texts(QStringList{QStringLiteral("en_US")});
    // The worker waits at its first write until the window is up, then stops in its channels
    // commit (after the first value) until the test has looked at the bar.
    store->database().exec("BEGIN IMMEDIATE");
    test::MigrationPause pause(QStringLiteral("RealmChannel"));
    QQmlEngine engine;
    setUpQmlEngine(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Controls.Material
        import Vireo.Legacy.Gate
        ApplicationWindow {
            width: 1280; height: 720; visible: true
            Material.theme: Material.Dark
            MigrationGate {
                anchors.fill: parent
                needsMigration: true
                next: Component { Label { objectName: "startupGate"; text: "started" } }
            }
        })", QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* window = qobject_cast<QQuickWindow*>(root.get());

    ASSERT_TRUE(test::waitUntil([&] { return window->isExposed() && !window->grabWindow().isNull(); }, 20s));
    QPointer<QQuickItem> splash;
    ASSERT_TRUE(test::waitUntil([&] { return (splash = findItem(window->contentItem(), QStringLiteral("migrationSplash"))); }));
    EXPECT_EQ(splash->property("progress").toDouble(), 0.0);
    store->database().exec("ROLLBACK");
    ASSERT_TRUE(test::waitUntil([&] {
        splash = findItem(window->contentItem(), QStringLiteral("migrationSplash"));
        return splash && splash->property("progress").toDouble() > 0;
    }, 60s));
    QPointer<QQuickItem> bar = findItem(splash, QStringLiteral("migrationProgress"));
    ASSERT_TRUE(bar);
    // The worker stops in its channels commit: the values it sent before reach the splash, and the
    // bar's animation ends on the last of them.
    ASSERT_TRUE(test::waitUntil([&] { return pause.reached(); }, 60s));
    QCoreApplication::processEvents();
    double shown = 0;
    ASSERT_TRUE(test::waitUntil([&] {
        if (!bar || !splash) return true;
        shown = bar->property("value").toDouble();
        return shown == splash->property("progress").toDouble();
    }, 20s));
    EXPECT_GT(shown, 0.0);
    EXPECT_LT(shown, 1.0);
    EXPECT_EQ(findItem(window->contentItem(), QStringLiteral("migrationTitle"))->property("text").toString(),
              QStringLiteral("Updating app"));
    EXPECT_EQ(findItem(window->contentItem(), QStringLiteral("migrationMessage"))->property("text").toString(),
              QStringLiteral("Please do not leave the application during the operation"));
    EXPECT_NEAR(bar->width(), window->width() / 2 - 12, 1.0);
    EXPECT_EQ(findItem(window->contentItem(), QStringLiteral("startupGate")), nullptr);
    const QString shot = QStringLiteral(QT_TESTCASE_BUILDDIR "/migration-splash.png");
    EXPECT_TRUE(window->grabWindow().save(shot)) << shot.toStdString();
    pause.release();

    ASSERT_TRUE(test::waitUntil([&] { return findItem(window->contentItem(), QStringLiteral("startupGate")) != nullptr; }, 60s));
    EXPECT_EQ(findItem(window->contentItem(), QStringLiteral("migrationSplash")), nullptr);
    // "done" ends the progress before the worker closes and deletes the legacy store.
    EXPECT_TRUE(test::waitUntil([] { return !QFileInfo::exists(legacyStoreFile()); }, 60s));
    EXPECT_EQ(store->count<RealmChannel>(), 20'000);
    root.reset();
    store.reset();
    overrideApplicationDirectory(std::nullopt);
}

} // namespace
} // namespace vireo
