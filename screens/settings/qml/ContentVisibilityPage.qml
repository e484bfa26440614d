import QtQuick
import QtQuick.Controls
import Vireo.Screens.Settings
import Vireo.Ui

// The channels, movies or series of one chosen category, each with a switch that hides or
// shows it.
Page {
    id: page
    objectName: "contentVisibilityPage"
    required property ContentVisibilityViewModel viewModel

    background: Rectangle {
        color: Theme.background
    }
    header: ToolBar {
        BackButton {
            page: page
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        ComboBox {
            objectName: "categoryChooser"
            anchors.centerIn: parent
            // Clear of the back button.
            width: Math.min(parent.width - 112, 360)
            model: page.viewModel.categoryNames
            currentIndex: page.viewModel.selectedCategory
            onActivated: index => page.viewModel.selectCategory(index)
        }
    }

    VisibilityList {
        anchors.fill: parent
        anchors.margins: 6
        rowPrefix: "itemRow"
        model: page.viewModel.items
        onToggled: (row, shown) => page.viewModel.setVisible(row, shown)
    }
}
