import QtQuick
import Veltrane

// Filled dialog buttons on the theme's primary and error colours and on a light and a dark colour of
// their own.
Column {
    width: 400
    height: 300
    AppDialogButton { objectName: "onPrimary"; filled: true; text: "Primary" }
    AppDialogButton { objectName: "onError"; filled: true; fillColor: AppTheme.colors.error; text: "Error" }
    AppDialogButton { objectName: "onLight"; filled: true; fillColor: "#F4D35E"; text: "Light" }
    AppDialogButton { objectName: "onDark"; filled: true; fillColor: "#2E7D32"; text: "Dark" }
}
