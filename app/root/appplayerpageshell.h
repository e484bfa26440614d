#pragma once

#include "player/pages/playerpageshell.h"

namespace vireo {

class AppRoot;

// The player pages' view of the application: the providers' player and preferences and the
// root's error dialog.
class AppPlayerPageShell final : public PlayerPageShell {
public:
    explicit AppPlayerPageShell(AppRoot& root) : m_root(root) {}

    PlayerController* player() override;
    // Throws AppError when start-up made no player preferences.
    PlayerPreferences& preferences() override;
    void showFailure(const AppError& error) override;

private:
    AppRoot& m_root;
};

} // namespace vireo
