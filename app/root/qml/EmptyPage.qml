import QtQuick

// The page of the root route until the home frame is built: the theme's background shows.
Item {
    objectName: "emptyHomePage"
}
