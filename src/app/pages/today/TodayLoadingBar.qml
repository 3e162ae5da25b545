import QtQuick
import QtQuick.Controls.Basic
import Veltrane

// The Today page's loading bar: an indeterminate bar named "Loading your day…" for assistive tools.
ProgressBar {
    indeterminate: true
    implicitHeight: 4
    Accessible.name: AppMessages.t("today_loading")
}
