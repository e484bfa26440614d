import QtQuick
import QtQuick.Controls
import Vireo.Screens.Details

// A text of at most `lines` lines: whole when it fits, else cut so that "… " and the label end
// its last line. The label is not itself a button: the caller handles presses.
Label {
    id: root
    property string fullText
    property string label
    property color labelColor
    property int lines: 5
    readonly property var laidOut: ExpandableTextLayout.layout(fullText, label, labelColor, font, width, lines)
    // Whether the text was cut to make room for the label.
    readonly property bool cut: laidOut.cut

    text: laidOut.text
    textFormat: Text.StyledText
    wrapMode: Text.Wrap
    maximumLineCount: lines
}
