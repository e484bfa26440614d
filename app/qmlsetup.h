#pragma once

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;

namespace vireo {

class QuickWindowManager;

// What the process needs before its first window, once the application object exists: the OpenGL
// scene graph (the player draws with it), the application's name, the "C" number format that
// libmpv needs (the application object sets the user's) and the Material style. Shared by main()
// and the tests that start the application as main() does.
void setUpAppProcess();

// Adds the import path of the compiled-in QML modules and the pictures' network; shared by the
// app and the view tests.
void setUpQmlEngine(QQmlEngine& engine);

// Sets the engine up (setUpQmlEngine), loads the application window into it (Main.qml, whose
// migration gate gets needsMigration) and hands the window to the window manager; null when it
// cannot be made. With a migration to run, the window is set up and shown at once, for its splash.
QQuickWindow* loadAppWindow(QQmlApplicationEngine& engine, QuickWindowManager& windowManager, bool needsMigration);

} // namespace vireo
