import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Screens.Category
import Vireo.Screens.Menus

// The home page of the screens' window tests: opens pages and dialogs as the home frame does.
Page {
    id: home
    objectName: "screensTestHome"

    background: Rectangle {
        color: Theme.background
    }

    function openCategory(type, key, name) {
        Categories.openCategoryPage(type, key, name);
        return true;
    }
    function openChannelMenu(channelItem) {
        Menus.showChannelCardMenu(channelItem);
        return true;
    }
    function openVodMenu(type, key) {
        Menus.showVodContextMenu(home, type, key);
        return true;
    }
}
