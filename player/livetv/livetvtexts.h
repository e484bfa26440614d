/*
 * Holds the screen's texts as plain members with English defaults, so a freshly made value can be
 * shown as it is and a translation overwrites just the members it has.
 */
#pragma once

#include "player/guide/filterdisplayname.h"

#include <QString>

namespace vireo {

// The texts of the live-TV screen in the interface language (English given).
struct LiveTvTexts {
    FilterNames filters;
    QString noProgramFound = QStringLiteral("No program found");
    QString noDescription = QStringLiteral("No description");
    // From here down to hide the texts are not put into the map by toMap; a change to them reaches
    // only code that reads the members.
    QString removeFromGroup = QStringLiteral("Remove from group");
    QString addToGroup = QStringLiteral("Add to group");
    QString addToMyList = QStringLiteral("Add to my list");
    QString removeFromMyList = QStringLiteral("Remove from my list");
    QString removeFromHistory = QStringLiteral("Remove from history");
    QString hide = QStringLiteral("Hide");
    QString categories = QStringLiteral("Categories");
    QString addGroup = QStringLiteral("Add a group");
    QString selectGroup = QStringLiteral("Select a group");
    QString watch = QStringLiteral("Watch");
    QString catchupNotAvailable = QStringLiteral("Catchup not available");
    QString live = QStringLiteral("Live");
    QString catchup = QStringLiteral("Catchup");
};

} // namespace vireo
