/*
 * Maps the update status to the chip that the view draws and to the action that pressing it has.
 */
#include "app/updater/updatechip.h"

namespace vireo {

UpdateChipView buildUpdateChip(const QString& latestVersion, UpdateStatus::Value status) {
    switch (status) {
    case UpdateStatus::Available:
    case UpdateStatus::AvailableWithChangelog:
        // The values follow the field order of UpdateChipView. Label, icon and tooltip are all
        // strings, so a changed order would still compile.
        return {true, QStringLiteral("Update available"), QStringLiteral("update"),
                QStringLiteral("Update to version ") + latestVersion, ChipAction::OpenUpdateDialog};
    case UpdateStatus::Downloading:
        return {true, QStringLiteral("Downloading..."), QStringLiteral("progress"), QStringLiteral("Please Wait..."),
                ChipAction::None};
    case UpdateStatus::ReadyToInstall:
        return {true, QStringLiteral("Ready to install"), QStringLiteral("check"), QStringLiteral("Click to Install"),
                ChipAction::LaunchInstaller};
    case UpdateStatus::Error:
        return {true, QStringLiteral("Error. Try Again."), QStringLiteral("warning"),
                QStringLiteral("There was an issue with the update. Please try again."), ChipAction::Retry};
    // Idle, Checking, UpToDate, Dismissed and NotConfigured end here: the default view is not
    // visible and has no action.
    default:
        return {};
    }
}

} // namespace vireo
