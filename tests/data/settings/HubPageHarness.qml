import QtQuick
import Veltrane

// A page of the window for the settings hub's actions that open a sheet over it (the update sheet).
Rectangle {
    width: 420
    height: 860
    color: AppTheme.scaffoldBackground
}
