#pragma once

#include "core/home/homestate.h"
#include "player/controller/playercontroller.h"
#include "player/prefs/playerpreferences.h"
#include "ui/registrysingleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

// The application-wide objects that every view below the root reads: the home state, the player
// preferences and the player controller with its latest state.
class AppProviders : public QObject, public RegistrySingleton<AppProviders> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(vireo::HomeState* homeState READ homeState CONSTANT FINAL)
    Q_PROPERTY(vireo::PlayerPreferences* playerPreferences READ playerPreferences CONSTANT FINAL)
    Q_PROPERTY(vireo::PlayerController* playerController READ playerController CONSTANT FINAL)
    Q_PROPERTY(QVariant playerState READ playerStateValue NOTIFY playerStateChanged FINAL)

public:
    struct Deps {
        std::shared_ptr<HomeState> homeState;
        PlayerPreferences* playerPreferences = nullptr;
        std::shared_ptr<PlayerController> playerController;
    };

    explicit AppProviders(Deps deps, QObject* parent = nullptr);
    ~AppProviders() override;

    HomeState* homeState() const { return m_deps.homeState.get(); }
    PlayerPreferences* playerPreferences() const { return m_deps.playerPreferences; }
    PlayerController* playerController() const { return m_deps.playerController.get(); }
    // The controller's latest state; the initial state until it reports one.
    const PlayerControllerState& playerState() const { return m_playerState; }
    QVariant playerStateValue() const { return QVariant::fromValue(m_playerState); }

signals:
    void playerStateChanged();

private:
    Deps m_deps;
    PlayerControllerState m_playerState = PlayerControllerState::initial();
};

} // namespace vireo
