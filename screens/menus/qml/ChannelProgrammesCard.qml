import QtQuick
import Vireo.Player.Guide

// The programme list of one channel, on its own card.
ChannelProgrammesView {
    objectName: "channelProgrammesCard"
    signal done(var result)
}
