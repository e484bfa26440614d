import QtQuick
import QtQuick.Controls
import Vireo.Ui.L10n
import Vireo.Ui

// The libraries the application is built with, each with its licence.
Page {
    id: page
    objectName: "creditsPage"

    readonly property var libraries: [
        { name: "Qt 6", licence: "GNU LGPL 3.0" },
        { name: "libmpv", licence: "GNU LGPL 2.1 or later" },
        { name: "SQLite", licence: "Public domain" },
        { name: "SQLiteCpp", licence: "MIT" },
        { name: "LMDB", licence: "OpenLDAP Public License 2.8" },
        { name: "simdjson", licence: "Apache 2.0" },
        { name: "JSON for Modern C++", licence: "MIT" },
        { name: "Expat", licence: "MIT" },
        { name: "zlib", licence: "zlib" },
        { name: "ICU", licence: "Unicode License" },
        { name: "QtKeychain", licence: "BSD 3-Clause" }
    ]

    background: Rectangle {
        color: Theme.background
    }
    header: ToolBar {
        BackButton {
            page: page
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            anchors.centerIn: parent
            text: AppLocalizations.credits
            font.pixelSize: 18
        }
    }

    ListView {
        objectName: "creditsList"
        anchors.fill: parent
        anchors.margins: 6
        clip: true
        model: page.libraries
        delegate: SettingsTile {
            id: row
            required property var modelData
            required property int index
            objectName: "creditsRow" + index
            width: ListView.view.width
            firstRow: index === 0
            title: modelData.name
            SettingsValue {
                text: row.modelData.licence
            }
        }
    }
}
