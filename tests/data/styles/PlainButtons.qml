import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The interface's push buttons, as the views use them, each beside the same button disabled, on the
// theme's page.
Rectangle {
    width: 400
    height: 300
    color: AppTheme.scaffoldBackground
    Grid {
        columns: 2
        spacing: 12
        padding: 12
        AppButton { objectName: "plain"; text: "Continue" }
        AppButton { objectName: "plain-disabled"; text: "Continue"; enabled: false }
        AppButton { objectName: "flat"; text: "Continue"; flat: true }
        AppButton { objectName: "flat-disabled"; text: "Continue"; flat: true; enabled: false }
        AppButton { objectName: "highlighted"; text: "Continue"; highlighted: true }
        AppButton { objectName: "highlighted-disabled"; text: "Continue"; highlighted: true; enabled: false }
    }
}
