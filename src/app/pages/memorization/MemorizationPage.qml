import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Memorization": the verses due today one at a time (hidden until tapped, then graded Missed, Hard,
// Good or Easy), and every card with its reviews and when it is due. A full page with its own app bar,
// pushed by the reader's "Review" and later by the settings hub and Today.
Item {
    id: page
    objectName: "memorizationPage"

    // The navigator that shows the page (given by the route).
    property AppNavigator navigator: null

    readonly property alias pageState: memorizationState
    readonly property bool glass: ColorProvider.glassUiEnabled

    MemorizationPageState {
        id: memorizationState
        onSaveFailed: message => AppFeedback.error(message)
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.scaffoldBackground
    }
    BibleGlassBackdrop {
        anchors.fill: parent
        visible: page.glass
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            implicitHeight: 56
            background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4
                spacing: 8
                AppIconButton {
                    objectName: "memorizationBack"
                    iconName: "chevron_left"
                    iconSize: 26
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("common_back")
                    onClicked: if (page.navigator) page.navigator.pop()
                }
                Label {
                    objectName: "memorizationTitle"
                    Layout.fillWidth: true
                    text: AppMessages.t("memorization_title")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
            }
        }

        TabBar {
            id: tabs
            objectName: "memorizationTabs"
            Layout.fillWidth: true
            background: Rectangle { color: page.glass ? "transparent" : AppTheme.components.appBar.background }
            AppTabButton {
                objectName: "memorizationReviewTab"
                text: memorizationState.reviewTabTitle
            }
            AppTabButton {
                objectName: "memorizationAllTab"
                text: memorizationState.allTabTitle
            }
        }

        // Said once per load when some stored card could not be read (it is kept as it was).
        Label {
            objectName: "memorizationLoadProblem"
            visible: memorizationState.loadProblem !== ""
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 0
            text: memorizationState.loadProblem
            elide: Text.ElideRight
            font: AppTheme.text.bodySmall.font
            color: AppTheme.colors.error
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "memorizationLoading"
                anchors.centerIn: parent
                running: visible
                visible: memorizationState.loading
            }

            StackLayout {
                anchors.fill: parent
                visible: !memorizationState.loading
                currentIndex: tabs.currentIndex

                ResponsiveCenter {
                    maxWidth: 720
                    MemorizationReviewTab {
                        anchors.fill: parent
                        pageState: memorizationState
                    }
                }

                ResponsiveCenter {
                    maxWidth: 900
                    MemorizationAllVersesTab {
                        anchors.fill: parent
                        pageState: memorizationState
                    }
                }
            }
        }
    }
}
