import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A form field: its label in bold, 8 px in, then a one-line text field whose hint repeats it.
ColumnLayout {
    id: field
    property string label
    property string text
    property alias echoMode: input.echoMode
    signal edited(string value)
    spacing: 8

    Label {
        leftPadding: 8
        text: field.label
        font.weight: Font.Bold
    }
    TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        placeholderText: field.label
        selectByMouse: true
        text: field.text
        onTextEdited: field.edited(text)
    }
}
