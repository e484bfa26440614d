import QtQuick
import QtQuick.Controls
import Vireo.Player.Guide

// The details of a programme inside the guide's card; back goes to the guide.
ProgrammeDetailsSheet {
    id: sheet
    onCloseRequested: sheet.StackView.view.pop()
}
