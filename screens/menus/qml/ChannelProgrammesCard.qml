import QtQuick
import Vireo.Ui.L10n
import Vireo.Player.Guide

// The programme list of one channel, on its own card.
ChannelProgrammesView {
    objectName: "channelProgrammesCard"
    signal done(var result)
    texts: ({
        noProgramFound: AppLocalizations.noProgramFound,
        live: AppLocalizations.live,
        catchup: AppLocalizations.catchup,
        watch: AppLocalizations.watch,
        catchupNotAvailable: AppLocalizations.catchupNotAvailable
    })
}
