import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.L10n
import Vireo.Screens.Settings
import Vireo.Ui

// Adds a guide source from a name and an address; closes once it is stored.
Page {
    id: page
    objectName: "addEpgSourcePage"
    required property AddEpgSourceViewModel viewModel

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
                text: AppLocalizations.addSource
                font.pixelSize: 18
            }
            Button {
                objectName: "addEpgSourceSubmit"
                Layout.rightMargin: 8
                text: AppLocalizations.submit
                font.capitalization: Font.MixedCase
                enabled: !page.viewModel.busy && page.viewModel.canSave
                onClicked: page.viewModel.save()
            }
        }
    }

    Connections {
        target: page.viewModel
        function onSaved() {
            page.StackView.view.pop();
        }
    }

    ColumnLayout {
        width: Math.min(parent.width - 32, 600)
        x: 16
        y: 16
        spacing: 16
        LabeledTextField {
            objectName: "addEpgSourceName"
            Layout.fillWidth: true
            label: "Source name"
            text: page.viewModel.name
            onEdited: value => page.viewModel.name = value
        }
        LabeledTextField {
            objectName: "addEpgSourceUrl"
            Layout.fillWidth: true
            label: "Url"
            text: page.viewModel.url
            onEdited: value => page.viewModel.url = value
        }
    }
}
