import QtQuick
import QtQuick.Controls

ApplicationWindow {
    title: "Vireo"
    width: 1280
    height: 720
    minimumWidth: 1280
    minimumHeight: 720
    visible: true
}
