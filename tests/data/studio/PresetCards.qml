import QtQuick
import Veltrane

// The nine preset cards side by side, for screenshots.
Rectangle {
    id: grid
    width: 1280
    height: 900
    color: AppTheme.scaffoldBackground

    property string verse: "The LORD is my shepherd; I shall not want."
    property string reference: "Psalms 23:1"

    Grid {
        anchors.centerIn: parent
        columns: 3
        spacing: -60
        Repeater {
            model: 9
            VerseCardView {
                required property int index
                width: implicitWidth
                height: implicitHeight
                availableWidth: 320
                pageState: VerseOfTheDayPageState {
                    text: grid.verse
                    reference: grid.reference
                    initialPresetIndex: index
                    themePrimary: AppTheme.colors.primary
                    cardFont: FontProvider.fontStyle.font
                }
            }
        }
    }
}
