pragma Singleton
import QtQuick

// Where views ask for a pop-up menu: the application's ContextMenu registers itself here.
QtObject {
    property Item host: null

    // entries: [{text, icon (optional), action: function}]; shown at the pointer, replacing an
    // open menu. False when no menu host is there.
    function show(entries) {
        if (!host)
            return false;
        host.show(entries);
        return true;
    }
}
