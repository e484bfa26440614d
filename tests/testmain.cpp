// Test entry point: creates the Qt application object before any test runs.
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtGlobal>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Tests that need a real display are run with VIREO_TEST_DISPLAY=1 under xvfb-run.
    if (qEnvironmentVariableIsEmpty("VIREO_TEST_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VIREO_VERBOSE_LOG") && qEnvironmentVariableIsEmpty("VIREO_QUIET_LOG"))
        qputenv("VIREO_QUIET_LOG", "1");
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
