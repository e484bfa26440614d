#include "app/root/appproviders.h"

namespace vireo {

AppProviders::AppProviders(Setup setup, QObject* parent) : QObject(parent), m_setup(std::move(setup)) {
    if (m_setup.playerController) {
        m_setup.playerController->subscribe(this, [this](const PlayerControllerState& state) {
            m_playerState = state;
            emit playerStateChanged();
        });
    }
}

AppProviders::~AppProviders() = default;

} // namespace vireo
