import QtQuick
import Vireo.Player.Guide

// The details of a programme on a card of their own.
ProgrammeDetailsSheet {
    id: sheet
    signal done(var result)
    onCloseRequested: sheet.done(null)
}
