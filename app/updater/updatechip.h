#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The states of the update component as the chip sees them.
namespace UpdateStatus {
Q_NAMESPACE
QML_NAMED_ELEMENT(UpdateStatus)
enum Value {
    Idle,
    Checking,
    Available,
    AvailableWithChangelog,
    UpToDate,
    Dismissed,
    Downloading,
    ReadyToInstall,
    Error,
    NotConfigured, // the build names no release source: no chip
};
Q_ENUM_NS(Value)
} // namespace UpdateStatus

// What pressing the chip does.
enum class ChipAction { None, OpenUpdateDialog, LaunchInstaller, Retry };

// The chip drawn for a status; not visible means no chip at all.
struct UpdateChipView {
    bool visible = false;
    QString label;
    QString icon; // "update", "progress", "check", "warning"
    QString tooltip;
    ChipAction action = ChipAction::None;

    bool operator==(const UpdateChipView&) const = default;
};

UpdateChipView buildUpdateChip(const QString& latestVersion, UpdateStatus::Value status);

// Texts of the update dialog.
namespace UpdateDialogText {
inline constexpr const char* title = "Update available";
inline constexpr const char* message = "A new version of the app is available.";
inline constexpr const char* newVersionPrefix = "New Version: ";
inline constexpr const char* changelogHeading = "Changelog:";
inline constexpr const char* later = "Later";
inline constexpr const char* updateNow = "Update Now";
} // namespace UpdateDialogText

} // namespace vireo
