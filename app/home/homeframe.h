#pragma once

#include "app/account/signinoffer.h"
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
    // What the frame runs besides drawing; the frame starts it after its first frame.
    Q_PROPERTY(vireo::HomeFrameHooks* hooks READ hooks CONSTANT FINAL)
    // The welcome block's sign-in: hidden while somebody is signed in, else the sign-in card.
    Q_PROPERTY(vireo::SignInOffer* signInOffer READ signInOffer CONSTANT FINAL)

public:
    struct Deps {
        std::shared_ptr<HomeState> home;
        std::function<void()> stopPlayback;         // stops the application's player (nothing without one)
        std::shared_ptr<ChannelService> channels;   // stores the groups the frame's prompt makes
        std::shared_ptr<AuthService> auth;          // tells whether somebody is signed in
        std::function<void()> openSignIn;           // the sign-in screen on a card
    };
    explicit HomeFrame(Deps deps, QObject* parent = nullptr);

    NewGroupAction* newGroupAction() { return &m_newGroup; }
    HomeFrameHooks* hooks() { return &m_hooks; }
    SignInOffer* signInOffer() { return &m_signInOffer; }

private:
    std::shared_ptr<HomeState> m_home;
    NewGroupAction m_newGroup;
    HomeFrameHooks m_hooks;
    SignInOffer m_signInOffer;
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
// live-TV section's provider) and the routes of its side panel's navigator; after
// AppRoot::install, before the first view of the frame.
void installHomeFrame(std::shared_ptr<PlayerController> player, ServiceLocator& registry);

} // namespace vireo
