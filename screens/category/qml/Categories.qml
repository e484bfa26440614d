pragma Singleton
import QtQuick
import Vireo.Ui.Dialogs
import Vireo.Screens.Category

// openCategoryPage: the page of a category on a card dialog, not awaited.
QtObject {
    id: categories

    // The categories asked for whose page is not built yet, oldest first.
    property var pending: []

    function openCategoryPage(type, key, name) {
        pending.push({ type: type, key: key, name: name });
        DialogHost.showCardDialog(page);
    }

    // Loaded by address: the page itself reads this module.
    property Component page: Component {
        Loader {
            id: loader
            signal done(var result)
            Component.onCompleted: {
                const c = categories.pending.shift();
                setSource(Qt.resolvedUrl("CategoryVodPage.qml"), {
                    viewModel: CategoryPages.page(c.type, c.key, c.name, loader)
                });
            }
            Connections {
                target: loader.item
                ignoreUnknownSignals: true
                function onDone(result) {
                    loader.done(result);
                }
            }
        }
    }
}
