import QtQuick
import QtQuick.Controls

// A one-line text field with an icon in front and its label as placeholder.
TextField {
    id: field
    required property url icon
    required property string placeholder
    property int hints: Qt.ImhNone
    property int echo: TextInput.Normal

    placeholderText: field.placeholder
    inputMethodHints: field.hints
    echoMode: field.echo
    passwordCharacter: "•"
    leftPadding: 40

    Image {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        source: field.icon
        sourceSize.width: 20
        sourceSize.height: 20
        opacity: 0.8
    }
}
