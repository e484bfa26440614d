#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The application's one theme: dark.
struct AppTheme {
    QColor background; // window and page background
    QColor surface;    // cards, bars, dialogs
    QColor onSurface;  // text and icons
    QColor outline;    // borders, pressed and hovered surfaces
    int animationMs = 200; // a theme change animates linearly over this time
};

AppTheme buildAppTheme();

// The colours of the views: the theme's, and the few others the views use. Every colour a view
// shows comes from here (the controls' style file qtquickcontrols2.conf repeats the theme's).
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background READ background CONSTANT FINAL)
    Q_PROPERTY(QColor surface READ surface CONSTANT FINAL)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT FINAL)
    Q_PROPERTY(QColor outline READ outline CONSTANT FINAL)
    Q_PROPERTY(int animationMs READ animationMs CONSTANT FINAL)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT FINAL)
    Q_PROPERTY(QColor errorBackground READ errorBackground CONSTANT FINAL)
    Q_PROPERTY(QColor errorText READ errorText CONSTANT FINAL)

public:
    using QObject::QObject;
    QColor background() const { return buildAppTheme().background; }
    QColor surface() const { return buildAppTheme().surface; }
    QColor onSurface() const { return buildAppTheme().onSurface; }
    QColor outline() const { return buildAppTheme().outline; }
    int animationMs() const { return buildAppTheme().animationMs; }
    // Dims what lies behind a modal dialog.
    QColor scrim() const { return QColor::fromRgba(0x8A000000); }
    // The view shown when the start-up failed.
    QColor errorBackground() const { return QColor::fromRgba(0xFF541010); }
    QColor errorText() const { return QColor::fromRgba(0xFFFFFF66); }
};

} // namespace vireo
