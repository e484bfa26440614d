import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A form field: its label in bold above a one-line text field whose placeholder repeats it.
ColumnLayout {
    id: field
    property string label
    property alias text: input.text
    property alias echoMode: input.echoMode
    property alias validator: input.validator
    property alias input: input
    spacing: 6

    Label {
        text: field.label
        font.weight: Font.Bold
    }
    TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        placeholderText: field.label
        selectByMouse: true
    }
}
