import QtQuick
import Vireo.Legacy.Gate
import Vireo.Legacy.Splash

// Root view: shows the migration splash while the legacy store is migrated (when one is needed),
// then `next`, for good.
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
        id: splash
        anchors.fill: parent
        active: gate.needsMigration && !gate.done
        sourceComponent: MigrationSplash {}
    }

    Binding {
        target: splash.item
        property: "progress"
        value: gate.progress
        when: splash.item !== null
    }

    Loader {
        anchors.fill: parent
        active: gate.done
        sourceComponent: root.next
    }
}
