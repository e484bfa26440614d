#include "app/updater/updatechip.h"

namespace vireo {

UpdateChipView buildUpdateChip(const QString& latestVersion, UpdateStatus::Value status) {
    switch (status) {
    case UpdateStatus::Available:
    case UpdateStatus::AvailableWithChangelog:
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
    case UpdateStatus::NotConfigured:
        return {true, QStringLiteral("Updates not configured"), QStringLiteral("info"),
                QStringLiteral("This build has no release source, so it cannot look for updates."), ChipAction::None};
    default:
        return {};
    }
}

} // namespace vireo
