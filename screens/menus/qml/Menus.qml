pragma Singleton
import QtQuick
import Vireo.Ui
import Vireo.Ui.Dialogs
import Vireo.Screens.Menus

// The item menus of the views: the channel menu card, the pop-up menu of a movie or series and
// the group picker.
QtObject {
    id: menus

    // The channels (ChannelListItem) whose card is asked for and not built yet, oldest first.
    property var pending: []
    // Pop-up menus waiting for their stored item.
    property var loading: []

    // The menu card of a channel as listed in a row (a ChannelListItem).
    function showChannelCardMenu(channelItem) {
        pending.push(channelItem);
        DialogHost.showCardDialog(channelCard);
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
    // dismissed (the caller goes on either way: the channel's card closes).
    function showGroupPicker(onPicked) {
        DialogHost.showCardDialog(groupPicker, result => onPicked(result === undefined ? null : result));
    }

    // The programme list of a channel (a ChannelListItem) on a card.
    function showProgrammes(channelItem) {
        pending.push(channelItem);
        DialogHost.showCardDialog(programmesCard);
    }

    // The cards, loaded by address: they read this module themselves.
    property Component channelCard: Component {
        MenusCard {
            page: "ChannelMenuCard.qml"
            inputs: owner => ({ viewModel: ItemMenus.channelMenu(menus.pending.shift(), owner) })
        }
    }
    property Component groupPicker: Component {
        MenusCard {
            page: "GroupPickerPage.qml"
            inputs: owner => ({ viewModel: ItemMenus.groupPicker(owner), heading: ItemMenus.selectGroup })
        }
    }
    property Component programmesCard: Component {
        MenusCard {
            page: "ChannelProgrammesCard.qml"
            inputs: owner => ({ viewModel: ItemMenus.programmes(menus.pending.shift(), owner) })
        }
    }
}
