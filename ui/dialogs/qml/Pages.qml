pragma Singleton
import QtQuick
import QtQuick.Controls

// Page functions of the views.
QtObject {
    // The navigator nearest to the item: the StackView that holds it or one of its parents.
    function nearestNavigator(context) {
        for (let item = context; item; item = item.parent) {
            if (item instanceof StackView)
                return item;
        }
        return null;
    }

    // Pushes a page built from the component onto the navigator nearest to the context.
    function pushPage(context, component, properties) {
        const navigator = nearestNavigator(context);
        if (!navigator) {
            console.warn("pushPage: no navigator around", context);
            return null;
        }
        return navigator.push(component, properties || {});
    }
}
