/*
 * Mirrors the player controller's latest state, storing it before playerStateChanged goes out so
 * that handlers read the new value; without a controller the initial state stays.
 */
#include "app/root/appproviders.h"

namespace vireo {

AppProviders::AppProviders(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    if (m_deps.playerController) {
        m_deps.playerController->subscribe(this, [this](const PlayerControllerState& state) {
            m_playerState = state;
            emit playerStateChanged();
        });
    }
}

AppProviders::~AppProviders() = default;

} // namespace vireo
