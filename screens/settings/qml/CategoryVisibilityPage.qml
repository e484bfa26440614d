import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.L10n
import Vireo.Screens.Settings
import Vireo.Ui

// The categories of one kind of a playlist, each with a switch that hides or shows it, and an
// action that shows or hides them all.
Page {
    id: page
    objectName: "categoryVisibilityPage"
    required property CategoryVisibilityViewModel viewModel

    background: Rectangle {
        color: Theme.background
    }
    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                page: page
            }
            Label {
                Layout.leftMargin: 16
                Layout.fillWidth: true
                text: page.viewModel.kind === ContentKind.Movies ? AppLocalizations.movies
                    : page.viewModel.kind === ContentKind.Series ? AppLocalizations.tvShows : AppLocalizations.liveTv
                font.pixelSize: 18
            }
            ToolButton {
                objectName: "toggleAllButton"
                Layout.rightMargin: 8
                text: page.viewModel.allVisibleNext ? AppLocalizations.selectAll : AppLocalizations.deselectAll
                font.capitalization: Font.MixedCase
                onClicked: page.viewModel.toggleAll()
            }
        }
    }

    VisibilityList {
        anchors.fill: parent
        anchors.margins: 6
        rowPrefix: "categoryRow"
        model: page.viewModel.categories
        onToggled: (row, shown) => page.viewModel.setVisible(row, shown)
    }
}
