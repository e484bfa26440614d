import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui

// An action of the details page: an icon in a circle above a one-line label.
Item {
    id: action
    property string text
    property string iconName
    signal clicked()
    Layout.fillWidth: true
    Layout.fillHeight: true

    RoundButton {
        id: circle
        objectName: action.objectName + "Button"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 40; height: 40
        padding: 8
        icon.source: "icons/" + action.iconName + ".svg"
        icon.color: Theme.onSurface
        display: AbstractButton.IconOnly
        onClicked: action.clicked()
    }
    Label {
        anchors { top: circle.bottom; left: parent.left; right: parent.right }
        height: parent.height - circle.height
        text: action.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        TapHandler { onTapped: action.clicked() }
    }
}
