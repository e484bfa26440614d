import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui
import Vireo.Ui.L10n

// One programme in a channel's list: title with its badges, times and description.
ItemDelegate {
    id: card
    required property int index
    required property string title
    required property string times
    required property string description
    required property bool running
    required property bool catchup
    signal opened(int index)

    height: 96
    hoverEnabled: true
    onClicked: card.opened(card.index)
    background: Rectangle { color: card.hovered ? Theme.outline : Theme.surface }

    contentItem: ColumnLayout {
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: card.title
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Badge { visible: card.running; text: AppLocalizations.live }
            Badge { visible: card.catchup; text: AppLocalizations.catchup }
        }
        Label {
            text: card.times
            font.pixelSize: 12
            maximumLineCount: 2
            Layout.fillWidth: true
        }
        Label {
            text: card.description
            opacity: 0.8
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    component Badge: Label {
        font.pixelSize: 11
        leftPadding: 6
        rightPadding: 6
        topPadding: 2
        bottomPadding: 2
        background: Rectangle {
            color: "transparent"
            border.color: Theme.onSurface
            radius: 4
        }
    }
}
