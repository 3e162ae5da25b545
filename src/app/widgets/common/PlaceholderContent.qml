import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The content of a page that this version does not offer yet: what the page is, and that it is not
// available yet, in the interface language.
AppEmptyState {
    id: placeholder
    objectName: "placeholderContent"

    property string englishTitle
    property string amharicTitle
    property string englishMessage
    property string amharicMessage
    readonly property bool isAmharic: ColorProvider && ColorProvider.appLanguage === "am"

    title: isAmharic ? amharicTitle : englishTitle
    message: isAmharic ? amharicMessage : englishMessage
}
