#include "screens/menus/registration.h"

#include "core/registry/servicelocator.h"
#include "player/guide/channelprogrammesviewmodel.h"
#include "player/guide/guidecards.h"
#include "screens/menus/itemmenus.h"
#include "ui/dialogs/dialoghost.h"

namespace vireo {

namespace {

QVariantMap itemArguments(const ChannelListItem& item) { return {{QLatin1String(kItemArgument), QVariant::fromValue(item)}}; }

} // namespace

bool openChannelMenu(DialogHost& host, const ChannelListItem& item) { return host.open(Route::ChannelMenu, itemArguments(item)); }

bool openChannelProgrammes(DialogHost& host, const ChannelListItem& item) {
    return host.open(Route::ChannelProgrammes, itemArguments(item));
}

void registerMenuCards(DialogHost& host, ServiceLocator& registry) {
    host.addRoute(Route::ChannelMenu, [&host, &registry](const QVariantMap& arguments) {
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
        auto programmes = std::make_unique<ChannelProgrammesViewModel>(*registry.get<GuideDeps>(), ItemMenuTexts::current().noDescription);
        programmes->setChannel(item.channel);
        return RoutePage{QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Menus/qml/ChannelProgrammesCard.qml")), std::move(programmes)};
    });
}

} // namespace vireo
