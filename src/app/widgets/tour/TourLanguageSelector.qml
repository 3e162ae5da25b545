import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// The tour card's language switch: a pill with a translate icon and two equal buttons, English and
// Amharic, the current one filled.
Rectangle {
    id: selector
    objectName: "tourLanguageSelector"

    property string languageCode: "en"
    signal chosen(string code)

    implicitHeight: 40
    radius: height / 2
    color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.08)
    border.width: 1
    border.color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.2)

    component LanguageOption: AbstractButton {
        id: option
        property bool selected: false
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        Accessible.name: text
        background: Rectangle {
            radius: height / 2
            color: option.selected ? AppTheme.colors.primary : "transparent"
            Behavior on color { ColorAnimation { duration: 180 } }
        }
        contentItem: Text {
            text: option.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13
            font.weight: option.selected ? Font.Black : Font.Medium
            color: option.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
            Behavior on color { ColorAnimation { duration: 180 } }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 4
        spacing: 4
        AppIcon {
            Layout.leftMargin: 8
            name: "translate"
            size: 18
            color: AppTheme.colors.primary
        }
        LanguageOption {
            objectName: "tourLanguage_en"
            text: AppMessages.t("tour_language_english")
            selected: selector.languageCode === "en"
            onClicked: selector.chosen("en")
        }
        LanguageOption {
            objectName: "tourLanguage_am"
            text: AppMessages.t("tour_language_amharic")
            selected: selector.languageCode === "am"
            onClicked: selector.chosen("am")
        }
    }
}
