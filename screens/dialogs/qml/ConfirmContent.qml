import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.L10n

// A yes/no question: "Cancel" closes with false, "Submit" with true.
ColumnLayout {
    id: content
    objectName: "confirmDialog"
    property string title
    property string message
    signal done(var result)
    spacing: 16

    Label {
        text: content.title
        font.pixelSize: 20
        font.weight: Font.DemiBold
    }
    Label {
        objectName: "confirmMessage"
        Layout.maximumWidth: 480
        text: content.message
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.alignment: Qt.AlignRight
        Button {
            objectName: "confirmCancel"
            flat: true
            text: AppLocalizations.cancel
            font.capitalization: Font.MixedCase
            onClicked: content.done(false)
        }
        Button {
            objectName: "confirmSubmit"
            text: AppLocalizations.submit
            font.capitalization: Font.MixedCase
            onClicked: content.done(true)
        }
    }
}
