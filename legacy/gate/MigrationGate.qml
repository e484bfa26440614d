import QtQuick
import Vireo.Legacy.Gate

// Root view: runs the migration of the legacy store when one is needed, then shows `next`.
Item {
    id: root

    property bool needsMigration: false
    // The view shown once the migration has ended.
    property Component next

    MigrationGateState {
        id: gate
        needsMigration: root.needsMigration
    }

    Loader {
        anchors.fill: parent
        active: gate.done
        sourceComponent: root.next
    }
}
