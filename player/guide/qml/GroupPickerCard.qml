import QtQuick
import Vireo.Ui.L10n
import Vireo.Player.Guide

// The special lists and the user's groups on a card; pressing one closes it with the filter.
FilterListPage {
    id: page
    heading: AppLocalizations.selectGroup
    signal done(var result)

    onPicked: filter => page.done(filter)
}
