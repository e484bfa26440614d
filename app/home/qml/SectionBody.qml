import QtQuick
import Vireo.App.Home

// A section's screen from the route table; empty while no screen is registered for it.
Loader {
    required property string path
    objectName: "sectionBody_" + path
    source: SettingPages.pageFor(path)
}
