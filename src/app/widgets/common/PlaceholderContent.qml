import QtQuick
import Veltrane

// The content of a page that this version does not offer yet: what the page is, and that it is not
// available yet (texts in the interface language, from AppMessages).
AppEmptyState {
    objectName: "placeholderContent"
}
