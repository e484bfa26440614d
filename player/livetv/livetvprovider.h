#pragma once

#include "player/livetv/livetvscreenviewmodel.h"
#include "ui/registrysingleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

// The one live-TV controller of the process and the screen over it, made at the first read of
// screen and kept; for QML the singleton LiveTv (LiveTvSection { viewModel: LiveTv.screen }).
class LiveTvProvider : public QObject, public RegistrySingleton<LiveTvProvider> {
    Q_OBJECT
    QML_NAMED_ELEMENT(LiveTv)
    QML_SINGLETON
    Q_PROPERTY(vireo::LiveTvScreenViewModel* screen READ screen CONSTANT FINAL)

public:
    // Asked for when the controller and the screen are made, so that their services are made at
    // the section's first showing, not at start-up.
    struct Deps {
        std::function<LiveTvController::Deps()> controller;
        // The screen's, whose controller the provider sets.
        std::function<LiveTvScreenViewModel::Deps()> screen;
    };
    explicit LiveTvProvider(Deps deps, QObject* parent = nullptr);
    ~LiveTvProvider() override;

    LiveTvController* controller();
    LiveTvScreenViewModel* screen();

private:
    Deps m_deps;
    std::unique_ptr<LiveTvController> m_controller;
    std::unique_ptr<LiveTvScreenViewModel> m_screen;
};

} // namespace vireo
