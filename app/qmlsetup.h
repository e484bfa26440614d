#pragma once

class QQmlEngine;

namespace vireo {

// Adds the import path of the compiled-in QML modules and the pictures' network; shared by the
// app and the view tests.
void setUpQmlEngine(QQmlEngine& engine);

} // namespace vireo
