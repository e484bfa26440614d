/*
 * Answers the player pages from the root's own objects on each call; nothing is cached, so the
 * shell must not be used after its AppRoot is gone.
 */
#include "app/root/appplayerpageshell.h"

#include "app/root/approot.h"

namespace vireo {

PlayerController* AppPlayerPageShell::player() { return m_root.providers()->playerController(); }

PlayerPreferences& AppPlayerPageShell::preferences() {
    PlayerPreferences* preferences = m_root.providers()->playerPreferences();
    if (!preferences) throw AppError(QStringLiteral("The player pages have no player preferences"));
    return *preferences;
}

void AppPlayerPageShell::showFailure(const AppError& error) { showFailureDialog(*m_root.dialogs(), error); }

} // namespace vireo
