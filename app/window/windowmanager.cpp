/*
 * Keeps one process-wide pointer to the window manager, without taking ownership of it.
 */
#include "app/window/windowmanager.h"

namespace vireo {

namespace {
WindowManager* g_appWindowManager = nullptr;
}

WindowManager* appWindowManager() { return g_appWindowManager; }
void setAppWindowManager(WindowManager* manager) { g_appWindowManager = manager; }

} // namespace vireo
