import QtQuick
import QtQuick.Controls
import Vireo.Player.Guide

// The guide of a live filter on its card, with a navigator of its own: the programmes' sheets
// open inside it (its view model's pages).
StackView {
    id: card
    objectName: "liveTvGuideStack"
    required property EpgGuideViewModel viewModel
    signal done(var result)

    initialItem: EpgGuideView {
        viewModel: card.viewModel
        onCloseRequested: card.done(null)
    }
    Component.onCompleted: viewModel.pages.attach(card)

    Connections {
        target: card.viewModel.pages
        function onPageRequested(page, pageModel) {
            card.push(page, { viewModel: pageModel });
        }
    }
}
