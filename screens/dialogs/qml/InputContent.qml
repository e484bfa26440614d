import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.L10n

// A one-line text input: "Cancel" closes with nothing, "Submit" or Enter with the field's text.
// The field has the keyboard focus when the dialog opens.
ColumnLayout {
    id: content
    objectName: "inputDialog"
    property string title
    property string initialText
    property bool masked: false
    signal done(var result)
    spacing: 16

    Label {
        text: content.title
        font.pixelSize: 20
        font.weight: Font.DemiBold
    }
    TextField {
        id: field
        objectName: "inputField"
        Layout.preferredWidth: 360
        Layout.topMargin: 16
        Layout.bottomMargin: 16
        text: content.initialText
        echoMode: content.masked ? TextInput.Password : TextInput.Normal
        focus: true
        onAccepted: content.done(text)
    }
    RowLayout {
        Layout.alignment: Qt.AlignRight
        Button {
            objectName: "inputCancel"
            flat: true
            text: AppLocalizations.cancel
            font.capitalization: Font.MixedCase
            onClicked: content.done(null)
        }
        Button {
            objectName: "inputSubmit"
            text: AppLocalizations.submit
            font.capitalization: Font.MixedCase
            onClicked: content.done(field.text)
        }
    }
}
