import QtQuick
import QtQuick.Controls
import Vireo.Ui
import Vireo.Ui.L10n
import Vireo.Screens.Home
import Vireo.Screens.Category
import Vireo.Screens.Menus

// One row of a home page, drawn by its kind. Fixed heights (the base height x 1.5) keep the
// page still while tiles and pictures load; the featured carousel is 3/7 of the page's width.
// A category tile and "See all" open the category's page; a tile's menu opens at its secondary
// button (a poster's "more" button too).
Item {
    id: row

    required property string kind
    required property string title
    required property RowItemsModel items
    required property string categoryKey

    // The menu of the tile at an index: a channel's card, or a movie's or series' pop-up menu. The
    // pop-up waits for its stored item while the row is shown, not the tile: a reload of the row
    // may build the tile anew meanwhile.
    function openMenu(index: int) {
        if (kind === "channels") {
            const channel = items.channelItem(index);
            if (channel !== undefined && channel !== null)
                Menus.showChannelCardMenu(channel);
            return;
        }
        const vod = items.vodItem(index);
        if (vod.key !== undefined)
            Menus.showVodContextMenu(row, vod.type, vod.key);
    }

    readonly property int titleHeight: 32
    readonly property real bodyHeight: {
        switch (kind) {
        case "channels": return 195;
        case "trending": return 450;
        case "featured": return width * 3 / 7;
        default: return 300;
        }
    }

    objectName: "homeRow_" + kind
    height: kind === "featured" ? bodyHeight : titleHeight + bodyHeight

    Component.onCompleted: items.ensureLoaded()

    Item {
        id: titleLine
        visible: row.kind !== "featured"
        width: parent.width
        height: row.titleHeight
        Label {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: row.kind === "categories" ? AppLocalizations.categories : row.title
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        AbstractButton {
            id: seeAll
            objectName: "seeAll"
            visible: row.kind === "category"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            hoverEnabled: true
            contentItem: Label {
                text: AppLocalizations.seeAll + "  →"
                color: seeAll.hovered ? Theme.onSurface : Theme.accent
            }
            onClicked: Categories.openCategoryPage(row.items.categoryType, row.categoryKey, row.title)
        }
    }

    // The row's view by its kind, each a file of its own, so that its tiles are bound to it (a
    // loader cannot make a component bound to this file under Qt 6.4).
    Loader {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: row.bodyHeight
        Component.onCompleted: {
            switch (row.kind) {
            case "categories":
            case "trending":
                setSource("HorizontalGrid.qml", { items: row.items, kind: row.kind });
                break;
            case "featured":
                setSource("FeaturedCarousel.qml", { model: row.items, title: row.title });
                break;
            default:
                setSource("HorizontalRow.qml", { items: row.items, kind: row.kind });
            }
        }
    }
    Connections {
        target: body.item as HorizontalRow
        function onMenuRequested(index: int) {
            row.openMenu(index);
        }
    }
    Connections {
        target: body.item as HorizontalGrid
        function onMenuRequested(index: int) {
            row.openMenu(index);
        }
    }
}
