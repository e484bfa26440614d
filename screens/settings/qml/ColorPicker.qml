import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vireo.Ui.L10n
import Vireo.Ui

// A colour picker: a saturation-and-value area, beside it a hue slider, an opacity slider and
// the colour in RGB, HSV and HSL. Moving in it changes only `color`.
RowLayout {
    id: picker
    property color initialColor
    property real hue: 0
    property real saturation: 0
    property real value: 1
    property real alpha: 1
    readonly property color color: Qt.hsva(hue, saturation, value, alpha)

    spacing: 24

    Component.onCompleted: {
        hue = Math.max(0, initialColor.hsvHue);
        saturation = initialColor.hsvSaturation;
        value = initialColor.hsvValue;
        alpha = initialColor.a;
    }

    Rectangle {
        id: area
        objectName: "colorArea"
        Layout.preferredWidth: 300
        Layout.preferredHeight: 300
        color: Qt.hsva(picker.hue, 1, 1, 1)
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.hsva(0, 0, 1, 1) }
                GradientStop { position: 1; color: Qt.hsva(0, 0, 1, 0) }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.hsva(0, 0, 0, 0) }
                GradientStop { position: 1; color: Qt.hsva(0, 0, 0, 1) }
            }
        }
        Rectangle {
            width: 12
            height: 12
            radius: 6
            color: Qt.hsva(0, 0, 0, 0)
            border.width: 2
            border.color: Theme.onSurface
            x: picker.saturation * area.width - 6
            y: (1 - picker.value) * area.height - 6
        }
        MouseArea {
            anchors.fill: parent
            function pick(mouse) {
                picker.saturation = Math.min(1, Math.max(0, mouse.x / width));
                picker.value = 1 - Math.min(1, Math.max(0, mouse.y / height));
            }
            onPressed: mouse => pick(mouse)
            onPositionChanged: mouse => pick(mouse)
        }
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: 220
        spacing: 4

        Label {
            text: AppLocalizations.colorHue
            font.pixelSize: 12
        }
        Slider {
            id: hueSlider
            objectName: "hueSlider"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: picker.hue
            onMoved: picker.hue = value
            background: Rectangle {
                x: hueSlider.leftPadding
                y: hueSlider.topPadding + (hueSlider.availableHeight - height) / 2
                width: hueSlider.availableWidth
                height: 8
                radius: 4
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0 / 6; color: Qt.hsva(0 / 6, 1, 1, 1) }
                    GradientStop { position: 1 / 6; color: Qt.hsva(1 / 6, 1, 1, 1) }
                    GradientStop { position: 2 / 6; color: Qt.hsva(2 / 6, 1, 1, 1) }
                    GradientStop { position: 3 / 6; color: Qt.hsva(3 / 6, 1, 1, 1) }
                    GradientStop { position: 4 / 6; color: Qt.hsva(4 / 6, 1, 1, 1) }
                    GradientStop { position: 5 / 6; color: Qt.hsva(5 / 6, 1, 1, 1) }
                    GradientStop { position: 1; color: Qt.hsva(0, 1, 1, 1) }
                }
            }
        }
        Label {
            text: AppLocalizations.colorOpacity
            font.pixelSize: 12
        }
        RowLayout {
            Slider {
                objectName: "alphaSlider"
                Layout.fillWidth: true
                from: 0
                to: 1
                value: picker.alpha
                onMoved: picker.alpha = value
            }
            Rectangle {
                objectName: "colorPreview"
                width: 24
                height: 24
                color: picker.color
                border.width: 1
                border.color: Theme.outline
            }
        }
        Label {
            objectName: "colorValues"
            Layout.topMargin: 8
            font.pixelSize: 12
            lineHeight: 1.3
            text: "RGB  " + Math.round(picker.color.r * 255) + ", " + Math.round(picker.color.g * 255) + ", "
                  + Math.round(picker.color.b * 255) + "\nHSV  " + Math.round(picker.hue * 360) + "°, "
                  + Math.round(picker.saturation * 100) + "%, " + Math.round(picker.value * 100) + "%\nHSL  "
                  + Math.round(Math.max(0, picker.color.hslHue) * 360) + "°, "
                  + Math.round(picker.color.hslSaturation * 100) + "%, " + Math.round(picker.color.hslLightness * 100)
                  + "%\nA  " + Math.round(picker.alpha * 100) + "%"
        }
    }
}
