/*
 * Opens the details routes from typed values: each function packs its records into a QVariantMap
 * under the argument names that the route's builder in registration.cpp reads back. Name and
 * stored type must match on both sides, since the compiler checks neither.
 */
#include "screens/details/opendetails.h"

#include "player/pages/openplayerpages.h"
#include "ui/dialogs/dialoghost.h"

namespace vireo {

QUrl vodDetailsPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Details/qml/VodDetailsPage.qml")); }
QUrl episodeDetailsPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Details/qml/EpisodeDetailsPage.qml")); }
QUrl otherSourcesPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Details/qml/OtherSourcesPage.qml")); }

bool openVodDetails(RouteNavigator& navigator, const VodItem& item) {
    return navigator.open(Route::VodDetails, {{QLatin1String(kContentArgument), QVariant::fromValue(item)}});
}

bool openEpisodeDetails(DialogHost& dialogs, const Series& series, const Episode& episode) {
    // The series travels as a VodItem, because the builder of this route asks for a VodItem and
    // then checks that it holds a Series.
    return dialogs.open(Route::EpisodeDetails, {{QLatin1String(kContentArgument), QVariant::fromValue(VodItem(series))},
                                                {QLatin1String(kEpisodeArgument), QVariant::fromValue(episode)}});
}

QFuture<std::optional<int>> chooseOtherSource(DialogHost& dialogs, const QList<VodItem>& sources) {
    return dialogs.openForResult(Route::OtherSources, {{QLatin1String(kSourcesArgument), QVariant::fromValue(sources)}})
        .then([](const QVariant& chosen) -> std::optional<int> {
            // A dismissed card closes with null; a chosen entry with its index.
            bool isIndex = false;
            // The separate flag keeps a chosen index 0 apart from a value that is no number, for
            // which toInt also returns 0.
            const int index = chosen.isValid() && !chosen.isNull() ? chosen.toInt(&isIndex) : -1;
            return isIndex ? std::optional<int>(index) : std::nullopt;
        });
}

} // namespace vireo
