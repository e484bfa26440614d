import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.App.Updater
import Vireo.Ui

// Offers the latest release: "Later" closes, "Update Now" closes and starts the download.
Dialog {
    id: dialog
    objectName: "updateDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(480, parent ? parent.width * 0.8 : 480)

    Overlay.modal: Barrier {}

    // Opaque, so the page under it does not show through.
    background: Rectangle {
        color: Theme.surface
        radius: 8
        border.color: Theme.outline
    }

    header: RowLayout {
        spacing: 12
        Image {
            source: Qt.resolvedUrl("icons/update.svg")
            sourceSize.width: 24
            sourceSize.height: 24
            Layout.leftMargin: 24
            Layout.topMargin: 24
        }
        Label {
            text: Updater.dialogTitle
            font.pixelSize: 20
            Layout.topMargin: 24
            Layout.fillWidth: true
        }
    }

    contentItem: ColumnLayout {
        spacing: 8
        Label {
            text: Updater.dialogMessage
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "updateNewVersion"
            text: Updater.dialogNewVersion
            Layout.fillWidth: true
        }
        Label {
            visible: Updater.changelog !== ""
            text: Updater.dialogChangelogHeading
            font.bold: true
            Layout.topMargin: 8
        }
        ScrollView {
            visible: Updater.changelog !== ""
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(implicitHeight, 240)
            Label {
                text: Updater.changelog
                wrapMode: Text.Wrap
                width: dialog.availableWidth
            }
        }
    }

    footer: DialogButtonBox {
        background: Item {}
        Button {
            objectName: "updateLater"
            text: Updater.dialogLater
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: {
                dialog.close();
                Updater.dismiss();
            }
        }
        Button {
            objectName: "updateNow"
            text: Updater.dialogUpdateNow
            flat: true
            font.capitalization: Font.MixedCase
            onClicked: {
                dialog.close();
                Updater.startDownload();
            }
        }
    }
}
