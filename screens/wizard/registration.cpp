/*
 * Ties the wizard's route to its page and to a new AddPlaylistModel on each opening, with services
 * looked up at that moment.
 */
#include "screens/wizard/registration.h"

#include "core/registry/servicelocator.h"
#include "screens/wizard/addplaylistmodel.h"
#include "ui/dialogs/dialoghost.h"

namespace vireo {

void registerWizardPages(DialogHost& dialogs, ServiceLocator& registry) {
    // The registry is captured by reference, so it must outlive the route.
    dialogs.addRoute(Route::AddPlaylist, [&registry](const QVariantMap&) {
        AddPlaylistModel::Deps deps;
        deps.playlists = registry.get<PlaylistService>();
        // Asked first because the service is optional; the model accepts a null pointer here.
        if (registry.isRegistered<AuthService>()) deps.auth = registry.get<AuthService>();
        if (registry.isRegistered<TaskManager>()) deps.tasks = registry.get<TaskManager>();
        return RoutePage{QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Wizard/qml/AddPlaylistWizard.qml")),
                         std::make_unique<AddPlaylistModel>(std::move(deps))};
    });
}

} // namespace vireo
