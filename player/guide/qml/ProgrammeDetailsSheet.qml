import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Player.Guide

// The details of one programme of one channel, with the button that replays it when the archive
// holds it.
Page {
    id: sheet
    objectName: "programmeDetailsSheet"
    required property ProgrammeDetailsViewModel viewModel
    signal closeRequested()

    background: Rectangle { color: Theme.background }
    header: ToolBar {
        background: Rectangle { color: Theme.surface }
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "programmeBack"
                text: "\u2190"
                onClicked: sheet.closeRequested()
            }
            Label {
                text: sheet.viewModel.title
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: content
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            Image {
                source: sheet.viewModel.image
                fillMode: Image.PreserveAspectCrop
                visible: status === Image.Ready
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? width * 9 / 16 : 0
            }
            Label {
                text: sheet.viewModel.title
                font.pixelSize: 22
                font.bold: true
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: sheet.viewModel.times + "  ·  " + sheet.viewModel.channelName
                opacity: 0.7
                Layout.fillWidth: true
            }
            Label {
                text: sheet.viewModel.description
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Button {
                id: watch
                objectName: "programmeWatch"
                readonly property bool available: sheet.viewModel.isCatchupAvailable()
                text: (available ? "\u25B6  " + AppLocalizations.watch : AppLocalizations.catchupNotAvailable)
                font.capitalization: Font.MixedCase
                enabled: available
                onClicked: sheet.viewModel.watch()
                Layout.fillWidth: true
            }
        }
    }
}
