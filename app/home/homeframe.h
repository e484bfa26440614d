#pragma once

#include "app/home/settingpages.h"
#include "player/livetv/livetvprovider.h"
#include "screens/dialogs/newgroupaction.h"
#include "ui/registrysingleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

class ServiceLocator;

// Makes what the home frame runs besides its views, over what the wiring hands in.
class HomeFrame : public QObject, public RegistrySingleton<HomeFrame> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // What the live-TV section's "new group" prompt does with its name.
    Q_PROPERTY(vireo::NewGroupAction* newGroupAction READ newGroupAction CONSTANT FINAL)

public:
    // stopPlayback stops the application's player (nothing without one); channels store the
    // groups the frame's prompt makes.
    HomeFrame(std::shared_ptr<HomeState> home, std::function<void()> stopPlayback, std::shared_ptr<ChannelService> channels,
              QObject* parent = nullptr);

    NewGroupAction* newGroupAction() { return &m_newGroup; }

    // The frame's hooks, a child of owner (the frame).
    Q_INVOKABLE vireo::HomeFrameHooks* hooks(QObject* owner) const;

private:
    std::shared_ptr<HomeState> m_home;
    std::function<void()> m_stopPlayback;
    NewGroupAction m_newGroup;
};

// The live-TV section of the home frame over the application's player and the registry's
// services: the current playlist and the channel picked on the home screen come from the home
// state; a channel opens in the live player page, the guide and the group picker on cards.
LiveTvProvider::Deps homeLiveTvDeps(std::shared_ptr<PlayerController> player, ServiceLocator& registry);

// What the guide's views are handed in the application: the registry's guide services, the
// interface language's texts, the catch-up player page, the programme details' card and the error
// dialog.
GuideDeps appGuideDeps(ServiceLocator& registry);

// Registers HomeFrame, made at the frame's first read over the registry's home state and the
// root's player; with the other screens' entries.
void registerHomeFrame(ServiceLocator& registry);

// Registers what the home frame's views read from the registry beyond the root's objects (the
// live-TV section's provider); after AppRoot::install, before the first view of the frame.
void installHomeFrame(std::shared_ptr<PlayerController> player, ServiceLocator& registry);

} // namespace vireo
