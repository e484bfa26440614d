pragma Singleton
import QtQuick
import Vireo.Ui
import Vireo.Ui.Dialogs
import Vireo.Screens.Menus

// The item menus of the views: the channel menu card, the pop-up menu of a movie or series and
// the group picker.
QtObject {
    id: menus

    // Pop-up menus waiting for their stored item.
    property var loading: []

    // The menu card of a channel as listed in a row (a ChannelListItem).
    function showChannelCardMenu(channelItem) {
        DialogHost.open(Route.ChannelMenu, { item: channelItem });
    }

    // The pop-up menu of a movie (type 1) or series (type 2), once its stored item is read and
    // while the tile that asked (context) is still there.
    function showVodContextMenu(context, type, key) {
        const menu = ItemMenus.vodMenu(type, key);
        if (!menu)
            return;
        loading.push(menu);
        const settle = () => {
            loading = loading.filter(m => m !== menu);
        };
        menu.ready.connect(() => {
            settle();
            if (!context || !context.visible)
                return;
            ContextMenus.show(menu.entries.map(e => ({
                text: e.text,
                action: () => menu.run(e.action)
            })));
        });
        menu.failed.connect(settle);
        menu.load();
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
