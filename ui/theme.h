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
    Q_PROPERTY(QColor accent READ accent CONSTANT FINAL)
    Q_PROPERTY(QColor selectedTile READ selectedTile CONSTANT FINAL)
    Q_PROPERTY(QColor elapsedFill READ elapsedFill CONSTANT FINAL)
    Q_PROPERTY(QColor videoBackground READ videoBackground CONSTANT FINAL)
    Q_PROPERTY(QColor transparent READ transparent CONSTANT FINAL)
    Q_PROPERTY(QColor playerBackground READ playerBackground CONSTANT FINAL)
    Q_PROPERTY(QColor playerForeground READ playerForeground CONSTANT FINAL)
    Q_PROPERTY(QColor playerDisabled READ playerDisabled CONSTANT FINAL)
    Q_PROPERTY(QColor playerShade READ playerShade CONSTANT FINAL)
    Q_PROPERTY(QColor subtitleShadow READ subtitleShadow CONSTANT FINAL)
    Q_PROPERTY(QColor appleButton READ appleButton CONSTANT FINAL)
    Q_PROPERTY(QColor onAppleButton READ onAppleButton CONSTANT FINAL)
    Q_PROPERTY(QColor googleButton READ googleButton CONSTANT FINAL)
    Q_PROPERTY(QColor onGoogleButton READ onGoogleButton CONSTANT FINAL)
    Q_PROPERTY(QColor systemBlue READ systemBlue CONSTANT FINAL)
    Q_PROPERTY(int headlineMediumSize READ headlineMediumSize CONSTANT FINAL)
    Q_PROPERTY(int titleLargeSize READ titleLargeSize CONSTANT FINAL)
    Q_PROPERTY(int bodyLargeSize READ bodyLargeSize CONSTANT FINAL)
    Q_PROPERTY(QColor menuItemFill READ menuItemFill CONSTANT FINAL)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT FINAL)
    Q_PROPERTY(QColor accentHover READ accentHover CONSTANT FINAL)
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT FINAL)
    Q_PROPERTY(QColor tileSurface READ tileSurface CONSTANT FINAL)
    Q_PROPERTY(QColor veil READ veil CONSTANT FINAL)
    Q_PROPERTY(QColor shade READ shade CONSTANT FINAL)
    Q_PROPERTY(QColor track READ track CONSTANT FINAL)
    Q_PROPERTY(QColor onPlaylistColor READ onPlaylistColor CONSTANT FINAL)
    Q_PROPERTY(QColor sideSheetBarrier READ sideSheetBarrier CONSTANT FINAL)
    Q_PROPERTY(QColor destructive READ destructive CONSTANT FINAL)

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
    // The accent blue (progress of the playing channel).
    QColor accent() const { return QColor::fromRgba(0xFF2196F3); }
    // The tile of the channel playing.
    QColor selectedTile() const { return QColor::fromRgba(0xFF263A50); }
    // The part of a guide programme that has passed.
    QColor elapsedFill() const { return QColor::fromRgba(0x332196F3); }
    // Behind the picture of a player.
    QColor videoBackground() const { return QColor::fromRgba(0xFF000000); }
    QColor transparent() const { return QColor::fromRgba(0x00000000); }
    // The player pages: black behind the picture, white controls over a darkening shade.
    QColor playerBackground() const { return QColor::fromRgba(0xFF000000); }
    QColor playerForeground() const { return QColor::fromRgba(0xFFFFFFFF); }
    QColor playerDisabled() const { return QColor::fromRgba(0x61FFFFFF); }
    QColor playerShade() const { return QColor::fromRgba(0xB3000000); }
    QColor subtitleShadow() const { return QColor::fromRgba(0xFF000000); }
    // The sign-in buttons: white with black ink, blue with white ink.
    QColor appleButton() const { return QColor::fromRgba(0xFFFFFFFF); }
    QColor onAppleButton() const { return QColor::fromRgba(0xFF000000); }
    QColor googleButton() const { return QColor::fromRgba(0xFF4285F4); }
    QColor onGoogleButton() const { return QColor::fromRgba(0xFFFFFFFF); }
    // The second part of the product name in the logo.
    QColor systemBlue() const { return QColor::fromRgba(0xFF007AFF); }
    // Font sizes of the text styles (pixels).
    int headlineMediumSize() const { return 28; }
    int titleLargeSize() const { return 22; }
    int bodyLargeSize() const { return 16; }
    // The light fill of a pop-up menu's entries.
    QColor menuItemFill() const { return QColor::fromRgba(0x3D767680); }
    // The text drawn on the accent; a hovered tab.
    QColor onAccent() const { return buildAppTheme().background; }
    QColor accentHover() const { return QColor::fromRgba(0x402196F3); }
    // Secondary texts: subtitles, hosts, help lines.
    QColor mutedText() const { return QColor::fromRgba(0xFF9AA0A6); }
    // Under a tile's picture, where its title shows until the picture is there.
    QColor tileSurface() const { return buildAppTheme().surface; }
    // Dark translucent layers: the refresh banner, busy overlays, row chevrons.
    QColor veil() const { return QColor::fromRgba(0xCC1F2125); }
    // Black: the hover veil of tiles (drawn at half opacity), the top bar's gradient, shadows.
    QColor shade() const { return QColor::fromRgba(0xFF000000); }
    // The empty part of progress bars.
    QColor track() const { return QColor::fromRgba(0x4DFFFFFF); }
    // Letters on a playlist's colour (the palette is light).
    QColor onPlaylistColor() const { return buildAppTheme().surface; }
    // Behind the side panel.
    QColor sideSheetBarrier() const { return QColor::fromRgba(0x66000000); }
    // Actions that delete, and a failed download's reason (red).
    QColor destructive() const { return QColor::fromRgba(0xFFF44336); }
};

} // namespace vireo
