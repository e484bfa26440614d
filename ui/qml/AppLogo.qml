import QtQuick
import QtQuick.Controls
import Vireo.Ui

// The product name as the logo: two runs of weight 900, the first in the text colour, the rest
// in the system blue.
Row {
    id: logo
    property int size: 24
    property color textColor: Theme.onSurface

    Label {
        text: "Vi"
        font.pixelSize: logo.size
        font.weight: Font.Black
        color: logo.textColor
    }
    Label {
        text: "reo"
        font.pixelSize: logo.size
        font.weight: Font.Black
        color: Theme.systemBlue
    }
}
