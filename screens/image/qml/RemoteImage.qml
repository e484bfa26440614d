import QtQuick
import QtQuick.Window
import Vireo.Screens.Image

// A picture given by address. Bitmaps are decoded at 1.2 times the view's size on screen,
// measured after the first frame (so that frame is empty); ".svg" addresses are drawn as vector
// pictures at once. An address that is refused or cannot be loaded shows errorView (or nothing):
// the view keeps its size either way, so pictures never move the layout.
Item {
    id: root

    property string address
    property int fillMode: Image.PreserveAspectCrop
    property int horizontalAlignment: Image.AlignHCenter
    property int verticalAlignment: Image.AlignVCenter
    property bool highQuality: false
    property Component errorView: null

    readonly property bool svg: RemoteImagePolicy.isSvg(address)
    readonly property bool accepted: RemoteImagePolicy.accepts(address)
    readonly property bool ready: image.status === Image.Ready
    readonly property bool broken: !accepted || image.status === Image.Error
    property bool measured: false
    property size decodeSize: Qt.size(0, 0)

    function measure() {
        const ratio = Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1;
        decodeSize = Qt.size(Math.floor(width * 1.2 * ratio), Math.floor(height * 1.2 * ratio));
        measured = true;
    }

    clip: svg

    Image {
        id: image
        objectName: "remoteImagePicture"
        anchors.fill: parent
        asynchronous: true
        fillMode: root.svg ? Image.PreserveAspectFit : root.fillMode
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: root.verticalAlignment
        smooth: root.highQuality
        mipmap: false
        sourceSize.width: root.svg ? root.width : root.decodeSize.width
        sourceSize.height: root.svg ? root.height : root.decodeSize.height
        source: root.accepted && (root.svg || root.measured) ? root.address : ""
        opacity: status === Image.Ready ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.broken && root.errorView !== null
        sourceComponent: root.errorView
    }

    // A timer of the item's own, not Qt.callLater: a delegate destroyed before the call would
    // otherwise be measured after its death.
    Timer {
        interval: 0
        running: !root.svg && !root.measured
        onTriggered: root.measure()
    }
}
