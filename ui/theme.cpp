/*
 * Builds the dark palette afresh on each call; animationMs keeps the default from its declaration.
 */
#include "ui/theme.h"

namespace vireo {

AppTheme buildAppTheme() {
    AppTheme theme;
    theme.background = QColor::fromRgba(0xFF0E0E10);
    theme.surface = QColor::fromRgba(0xFF1F2125);
    theme.onSurface = QColor::fromRgba(0xFFE7E9ED);
    theme.outline = QColor::fromRgba(0xFF36353A);
    return theme;
}

} // namespace vireo
