import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The toolkit's own buttons, as the views use them, each beside the same button disabled, on the
// theme's page.
Rectangle {
    width: 400
    height: 300
    color: AppTheme.scaffoldBackground
    Grid {
        columns: 2
        spacing: 12
        padding: 12
        Button { objectName: "plain"; text: "Continue" }
        Button { objectName: "plain-disabled"; text: "Continue"; enabled: false }
        Button { objectName: "flat"; text: "Continue"; flat: true }
        Button { objectName: "flat-disabled"; text: "Continue"; flat: true; enabled: false }
        Button { objectName: "highlighted"; text: "Continue"; highlighted: true }
        Button { objectName: "highlighted-disabled"; text: "Continue"; highlighted: true; enabled: false }
    }
}
