import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.L10n

// The splash shown while the legacy store is migrated: two texts and a bar that eases towards the
// latest progress value.
Page {
    id: splash

    // The latest progress value, 0 to 1.
    property real progress: 0

    objectName: "migrationSplash"
    padding: 12

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item { Layout.fillHeight: true }
        Label {
            objectName: "migrationTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: AppLocalizations.updatingApp
        }
        Item { Layout.preferredHeight: 12 }
        Label {
            objectName: "migrationMessage"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: AppLocalizations.doNotLeaveApp
        }
        Item { Layout.preferredHeight: 24 }
        ProgressBar {
            objectName: "migrationProgress"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: splash.availableWidth * 0.5
            from: 0
            to: 1
            value: splash.progress
            // Each new target restarts a 200 ms ease-in from the value shown.
            Behavior on value {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: [0.42, 0.0, 1.0, 1.0, 1.0, 1.0]
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
