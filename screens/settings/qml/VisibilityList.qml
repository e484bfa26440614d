pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// Rows of names with a switch each, on while the entry is shown.
ListView {
    id: list
    property string rowPrefix
    signal toggled(int row, bool shown)
    clip: true

    delegate: SettingsTile {
        id: row
        required property string name
        required property bool shown
        required property int index
        objectName: list.rowPrefix + index
        width: ListView.view.width
        firstRow: index === 0
        title: name
        Switch {
            objectName: list.rowPrefix + "Switch" + row.index
            checked: row.shown
            onToggled: list.toggled(row.index, checked)
        }
    }
}
