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
        sourceSize: root.svg ? Qt.size(root.width, root.height) : root.decodeSize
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

    Component.onCompleted: {
        if (!svg)
            Qt.callLater(measure);
    }
}
