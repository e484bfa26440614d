/*
 * Ties the guide's cards to their routes: it names their QML files, packs typed records into the
 * argument maps the routes take, and unpacks the picker's result.
 */
#include "player/guide/guidecards.h"

#include "ui/dialogs/dialoghost.h"

namespace vireo {

QUrl guideCardUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Guide/qml/GuideCard.qml")); }
QUrl groupPickerCardUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Guide/qml/GroupPickerCard.qml")); }
QUrl programmeDetailsCardUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Guide/qml/ProgrammeDetailsCard.qml")); }
QUrl guideProgrammePageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Player/Guide/qml/GuideProgrammePage.qml")); }

// Shared by openProgrammeDetails() and EpgGuideViewModel::openDetails(), so the route gets the
// same keys on the dialog host and on the guide's navigator. The variants hold copies, so the map
// does not depend on the caller's references.
QVariantMap programmeArguments(const Channel& channel, const EpgProgram& programme) {
    return {{QLatin1String(kChannelArgument), QVariant::fromValue(channel)},
            {QLatin1String(kProgrammeArgument), QVariant::fromValue(programme)}};
}

bool openGuide(DialogHost& host, const ChannelFilter& filter) {
    return host.open(Route::LiveTvGuide, {{QLatin1String(kFilterArgument), QVariant::fromValue(filter)}});
}

QFuture<std::optional<ChannelFilter>> pickGroup(DialogHost& host) {
    return host.openForResult(Route::GroupPicker).then([](const QVariant& picked) {
        // An invalid QVariant cannot be converted to a ChannelFilter, so a result without a filter
        // becomes nullopt instead of a default-made filter.
        return picked.canConvert<ChannelFilter>() ? std::optional<ChannelFilter>(picked.value<ChannelFilter>()) : std::nullopt;
    });
}

bool openProgrammeDetails(DialogHost& host, const Channel& channel, const EpgProgram& programme) {
    return host.open(Route::ProgrammeDetails, programmeArguments(channel, programme));
}

} // namespace vireo
