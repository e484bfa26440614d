pragma Singleton
import QtQuick
import Vireo.Ui
import Vireo.Ui.Dialogs

// openCategoryPage: the card of a category's movies or series, by its route; not awaited.
QtObject {
    function openCategoryPage(type: int, key: string, name: string) {
        DialogHost.open(Route.CategoryVod, { type: type, key: key, name: name });
    }
}
