pragma Singleton
import QtQuick
import Vireo.Ui
import Vireo.Ui.Dialogs
import Vireo.Screens.Menus

// The item menus of the views: the channel menu card, the pop-up menu of a movie or series and
// the group picker.
QtObject {
    id: menus

    // The menu card of a channel as listed in a row (a ChannelListItem).
    function showChannelCardMenu(channelItem) {
        DialogHost.open(Route.ChannelMenu, { item: channelItem });
    }

    // The pop-up menu of a movie or series (a ContentKind) at the pointer, once its stored item is
    // read and while the item that asked (context) is still shown.
    function showVodContextMenu(context, type, key) {
        ContextMenuHost.open(Route.VodMenu, { type: type, key: key }, context);
    }

    // The group picker on a card; onPicked gets the filter pressed, or null when it was
    // dismissed.
    function showGroupPicker(onPicked) {
        DialogHost.open(Route.GroupPicker, {}, result => onPicked(result === undefined ? null : result));
    }

    // The programme list of a channel (a ChannelListItem) on a card.
    function showProgrammes(channelItem) {
        DialogHost.open(Route.ChannelProgrammes, { item: channelItem });
    }
}
