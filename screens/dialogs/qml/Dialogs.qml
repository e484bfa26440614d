pragma Singleton
import QtQuick
import Vireo.Ui.Dialogs

// The shared dialogs. Each calls back once the dialog has closed with what the user chose.
QtObject {
    id: dialogs

    // The properties of the dialogs asked for and not made yet, in the order they were asked for
    // (the dialog host makes them in that order).
    property var pending: []

    property Component confirm: Component {
        Filled { inner: ConfirmContent {} }
    }
    property Component input: Component {
        Filled { inner: InputContent {} }
    }
    property Component valuePicker: Component {
        Filled { inner: ValuePickerContent {} }
    }

    component Filled: Loader {
        id: loader
        property Component inner
        signal done(var result)
        // Passes the dialog's focus on to the field of the content.
        focus: true
        sourceComponent: inner
        onLoaded: {
            const values = dialogs.pending.shift() || {};
            for (const key in values)
                item[key] = values[key];
            item.done.connect(result => loader.done(result));
        }
    }

    // The error dialog: "Error", "Message: " and the message, "Ok".
    function showFailureDialog(message, onClosed) {
        DialogHost.showErrorDialog(message, () => { if (onClosed) onClosed(); });
    }
    // onResult(true) only for "Submit"; any other way of closing gives false.
    function showConfirmDialog(title, message, onResult) {
        pending.push({ title: title, message: message });
        DialogHost.showPlatformDialog(confirm, "Confirm dialog", result => onResult(result === true));
    }
    // onResult(text) for "Submit", onResult(null) otherwise.
    function showInputDialog(title, initialText, masked, onResult) {
        pending.push({ title: title, initialText: initialText || "", masked: !!masked });
        DialogHost.showPlatformDialog(input, "Input", result => onResult(typeof result === "string" ? result : null));
    }
    // onResult(value) of the tapped row, onResult(null) when dismissed.
    function showValuePicker(title, values, labelOf, current, onResult) {
        pending.push({ title: title, values: values, labels: values.map(value => labelOf(value)),
                       currentIndex: current === undefined || current === null ? -1 : values.indexOf(current) });
        DialogHost.showCardDialog(valuePicker, result => onResult(result && result.value !== undefined ? result.value : null));
    }
    // The live-TV screen's "Add a group": a name that is not blank becomes a new group.
    function showNewGroupDialog(action, title) {
        showInputDialog(title, "", false, text => { if (text !== null) action.create(text); });
    }
}
