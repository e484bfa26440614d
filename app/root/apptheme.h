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

// The theme for the views.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(int animationMs READ animationMs CONSTANT)

public:
    using QObject::QObject;
    QColor background() const { return buildAppTheme().background; }
    QColor surface() const { return buildAppTheme().surface; }
    QColor onSurface() const { return buildAppTheme().onSurface; }
    QColor outline() const { return buildAppTheme().outline; }
    int animationMs() const { return buildAppTheme().animationMs; }
};

} // namespace vireo
