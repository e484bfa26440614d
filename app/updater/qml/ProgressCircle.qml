import QtQuick
import Vireo.Ui

// A small ring: the share done when known, a turning arc while it is not.
Canvas {
    id: ring
    property real value: -1
    property color color: Theme.onSurface
    property real stroke: 2
    property real turn: 0

    implicitWidth: 15
    implicitHeight: 15
    onValueChanged: requestPaint()
    onTurnChanged: requestPaint()

    NumberAnimation {
        target: ring
        property: "turn"
        running: ring.visible && ring.value < 0
        from: 0
        to: 2 * Math.PI
        duration: 1000
        loops: Animation.Infinite
    }

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const r = Math.min(width, height) / 2 - stroke / 2;
        ctx.lineWidth = stroke;
        if (value >= 0) {
            // The whole ring, faint, under the share done.
            ctx.strokeStyle = Qt.rgba(color.r, color.g, color.b, 0.25);
            ctx.beginPath();
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI);
            ctx.stroke();
        }
        ctx.strokeStyle = color;
        ctx.beginPath();
        if (value < 0)
            ctx.arc(width / 2, height / 2, r, turn, turn + Math.PI * 1.5);
        else
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * Math.max(0.02, value));
        ctx.stroke();
    }
}
