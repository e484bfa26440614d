/*
 * Packs records as QVariants into an argument map under fixed keys and hands it to the navigator,
 * whose answer the openers return; the factories registered for the routes read the same keys
 * back, so both sides must agree on key and record type.
 */
#include "player/pages/openplayerpages.h"

namespace vireo {

QUrl livePlayerPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Pages/LivePlayerPage.qml")); }
QUrl catchUpPlayerPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Pages/CatchUpPlayerPage.qml")); }
QUrl vodPlayerPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Pages/VodPlayerPage.qml")); }

bool openLivePlayer(RouteNavigator& navigator, const Channel& channel) {
    return navigator.open(Route::LivePlayer, {{QLatin1String(kChannelArgument), QVariant::fromValue(channel)}});
}

bool openCatchUpPlayer(RouteNavigator& navigator, const Channel& channel, const EpgProgram& program) {
    return navigator.open(Route::CatchUpPlayer, {{QLatin1String(kChannelArgument), QVariant::fromValue(channel)},
                                                 {QLatin1String(kProgrammeArgument), QVariant::fromValue(program)}});
}

bool openVodPlayer(RouteNavigator& navigator, const VodItem& content, std::optional<Episode> episode) {
    QVariantMap arguments{{QLatin1String(kContentArgument), QVariant::fromValue(content)}};
    // Without an episode the key is left out altogether, because the route's factory tests for its
    // presence.
    if (episode) arguments.insert(QLatin1String(kEpisodeArgument), QVariant::fromValue(*episode));
    return navigator.open(Route::VodPlayer, arguments);
}

} // namespace vireo
