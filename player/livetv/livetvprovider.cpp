/*
 * Makes the controller and the screen at the first request and keeps them; the screen is declared
 * last and so destroyed first, as it points to the controller.
 */
#include "player/livetv/livetvprovider.h"

namespace vireo {

LiveTvProvider::LiveTvProvider(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

LiveTvProvider::~LiveTvProvider() = default;

LiveTvController* LiveTvProvider::controller() {
    if (!m_controller) m_controller = std::make_unique<LiveTvController>(m_deps.controller());
    return m_controller.get();
}

LiveTvScreenViewModel* LiveTvProvider::screen() {
    if (!m_screen) {
        LiveTvScreenViewModel::Deps deps = m_deps.screen();
        deps.controller = controller();
        m_screen = std::make_unique<LiveTvScreenViewModel>(std::move(deps));
        // The screen has no parent and m_screen deletes it, so the QML engine must not collect it.
        QJSEngine::setObjectOwnership(m_screen.get(), QJSEngine::CppOwnership);
    }
    return m_screen.get();
}

} // namespace vireo
