/*
 * Ties the picker's route to its QML page and view model; the services are looked up inside the
 * callback, which holds the registry by reference, so the registry must outlive the route.
 */
#include "screens/home/registration.h"

#include "core/registry/servicelocator.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homestateimpl.h"
#include "screens/home/playlistpicker.h"
#include "ui/dialogs/dialoghost.h"

namespace vireo {

void registerHomeCards(DialogHost& dialogs, ServiceLocator& registry) {
    dialogs.addRoute(Route::PlaylistPicker, [&registry](const QVariantMap&) {
        // With another HomeState implementation the cast gives null, and the picker then marks no
        // row and ignores picks.
        auto* home = dynamic_cast<HomeStateImpl*>(registry.get<HomeState>().get()); // the registry keeps it
        return RoutePage{QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Home/qml/PlaylistPicker.qml")),
                         std::make_unique<PlaylistPickerViewModel>(registry.get<PlaylistService>(),
                                                                   registry.get<HomePreferences>(), home)};
    });
}

} // namespace vireo
