/*
 * Connects the item menus to their hosts: each route gets a function that turns the route's
 * arguments into a QML page and its view model. The open functions pack a channel under the same
 * argument key that the route functions unpack. Services and texts are fetched when a route opens,
 * not at registration. From the channel menu, the programme list and the group picker open on the
 * same dialog host.
 */
#include "screens/menus/registration.h"

#include "core/registry/servicelocator.h"
#include "player/guide/channelprogrammesviewmodel.h"
#include "player/guide/guidecards.h"
#include "screens/menus/itemmenus.h"
#include "ui/contentkind.h"
#include "ui/contextmenuhost.h"
#include "ui/dialogs/dialoghost.h"

namespace vireo {

namespace {

// The channel is stored under its own type, and the routes read it back with
// routeArgument<ChannelListItem>; the two types must stay the same.
QVariantMap itemArguments(const ChannelListItem& item) { return {{QLatin1String(kItemArgument), QVariant::fromValue(item)}}; }

// The movie or series the route was opened with; throws for another kind or a key that does
// not parse.
std::unique_ptr<VodMenuViewModel> vodMenu(const QVariantMap& arguments, VodMenuViewModel::Deps deps) {
    const auto route = Route::VodMenu;
    const auto kind = ContentKind::Value(routeArgument<int>(route, arguments, QLatin1String(kVodTypeArgument)));
    // This check has to come before the view model is made, because VodMenuViewModel treats every
    // type other than movies as a series.
    if (kind != ContentKind::Movies && kind != ContentKind::Series)
        throw AppError(QStringLiteral("The route VodMenu was opened for neither a movie nor a series"));
    const ContentId id = ContentId::parse(routeArgument<QString>(route, arguments, QLatin1String(kVodKeyArgument)));
    return std::make_unique<VodMenuViewModel>(ContentKind::categoryType(kind), id, std::move(deps));
}

} // namespace

bool openChannelMenu(DialogHost& host, const ChannelListItem& item) { return host.open(Route::ChannelMenu, itemArguments(item)); }

bool openChannelProgrammes(DialogHost& host, const ChannelListItem& item) {
    return host.open(Route::ChannelProgrammes, itemArguments(item));
}

// The route functions keep references to the host and the registry, so both must outlive the
// routes.
void registerItemMenus(DialogHost& host, ContextMenuHost& menus, ServiceLocator& registry) {
    host.addRoute(Route::ChannelMenu, [&host, &registry](const QVariantMap& arguments) {
        // The two empty places are openProgrammes and pickGroup, filled just below because they
        // need the host.
        ChannelMenuViewModel::Deps deps{registry.get<ChannelService>(), *registry.get<GuideDeps>(), ItemMenuTexts::current(), {}, {}};
        deps.openProgrammes = [&host](const ChannelListItem& item) { openChannelProgrammes(host, item); };
        deps.pickGroup = [&host] { return pickGroup(host); };
        return RoutePage{QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Menus/qml/ChannelMenuCard.qml")),
                         std::make_unique<ChannelMenuViewModel>(
                             routeArgument<ChannelListItem>(Route::ChannelMenu, arguments, QLatin1String(kItemArgument)),
                             std::move(deps))};
    });
    host.addRoute(Route::ChannelProgrammes, [&registry](const QVariantMap& arguments) {
        const auto item = routeArgument<ChannelListItem>(Route::ChannelProgrammes, arguments, QLatin1String(kItemArgument));
        // Only the text for a missing description is taken from the menu texts.
        auto programmes = std::make_unique<ChannelProgrammesViewModel>(*registry.get<GuideDeps>(), ItemMenuTexts::current().noDescription);
        // The channel is set before the page is handed over, so the view starts with its channel
        // known.
        programmes->setChannel(item.channel);
        return RoutePage{QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Menus/qml/ChannelProgrammesCard.qml")), std::move(programmes)};
    });
    // This route goes to the context menu host, unlike the two above, so opening it on the dialog
    // host would not find this registration.
    menus.addRoute(Route::VodMenu, [&registry](const QVariantMap& arguments) {
        // Of the guide's dependencies only the clock function is used, to time changes to "my
        // list".
        VodMenuViewModel::Deps deps{registry.get<MovieService>(), registry.get<SeriesService>(), registry.get<GuideDeps>()->now,
                                    ItemMenuTexts::current()};
        return RoutePage{QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Menus/qml/VodMenu.qml")), vodMenu(arguments, std::move(deps))};
    });
}

} // namespace vireo
