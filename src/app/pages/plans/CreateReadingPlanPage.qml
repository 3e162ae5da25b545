import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Veltrane

// "Create reading plan": a name, chapters per day, the reminder time and whole books of the selected
// version. Creating turns the reminder on at that time, stores the plan and opens its start options;
// when they close the page closes too (the plan stays in the catalogue, started or not).
Item {
    id: page
    objectName: "createReadingPlanPage"

    property AppNavigator navigator: null
    property RouteHost route: null

    readonly property alias pageState: createState

    // The start options of the new plan; the page closes with them, started or not.
    function showStartOptions(planId) {
        const sheet = optionsSheet.createObject(page, { planId: planId })
        sheet.closed.connect(() => { if (page.navigator) page.navigator.pop() })
        sheet.open()
    }
    readonly property bool glass: ColorProvider.glassUiEnabled

    CreateReadingPlanPageState {
        id: createState
        provider: ReadingPlanProvider
        reading: MainProvider
        onCreated: planId => page.showStartOptions(planId)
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
                    objectName: "createPlanBack"
                    iconName: "chevron_left"
                    iconSize: 26
                    tint: AppTheme.components.appBar.foreground
                    tip: AppMessages.t("plan_back")
                    onClicked: if (page.navigator) page.navigator.pop()
                }
                Label {
                    Layout.fillWidth: true
                    text: AppMessages.t("plan_create_title")
                    font: AppTheme.text.titleLarge.fontWith(0, 700)
                    color: AppTheme.components.appBar.foreground
                }
            }
        }

        ResponsiveCenter {
            Layout.fillWidth: true
            Layout.fillHeight: true
            maxWidth: 760

            ListView {
                id: list
                objectName: "createPlanList"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                model: createState.books

                header: ColumnLayout {
                    x: 16
                    width: list.width - 32
                    spacing: 12

                    Label {
                        Layout.topMargin: 16
                        text: AppMessages.t("plan_name_label")
                        font: AppTheme.text.labelLarge.fontWith(14, 600)
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    OutlinedTextField {
                        id: nameField
                        objectName: "createPlanName"
                        Layout.fillWidth: true
                        enabled: !createState.busy
                        placeholderText: AppMessages.t("plan_name_hint")
                        maximumLength: 80
                        text: createState.name
                        onTextEdited: createState.name = text
                    }
                    Label {
                        Layout.alignment: Qt.AlignRight
                        text: nameField.length + "/80"
                        font: AppTheme.text.labelSmall.font
                        color: AppTheme.colors.onSurfaceVariant
                    }

                    Label {
                        text: AppMessages.t("plan_chapters_per_day")
                        font: AppTheme.text.labelLarge.fontWith(14, 600)
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    ComboBox {
                        id: perDay
                        objectName: "createPlanPerDay"
                        Layout.fillWidth: true
                        enabled: !createState.busy
                        model: [1, 2, 3, 4, 5, 10]
                        currentIndex: model.indexOf(createState.chaptersPerDay)
                        onActivated: index => createState.chaptersPerDay = model[index]
                    }

                    AbstractButton {
                        id: reminderRow
                        objectName: "createPlanReminder"
                        Layout.fillWidth: true
                        enabled: !createState.busy
                        implicitHeight: 56
                        onClicked: timePicker.openAt(createState.reminderHour, createState.reminderMinute)
                        background: Rectangle {
                            radius: 12
                            color: reminderRow.hovered ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.06) : "transparent"
                        }
                        contentItem: RowLayout {
                            spacing: 14
                            AppIcon { name: "notifications"; size: 24; color: AppTheme.colors.primary }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: AppMessages.t("plan_daily_reminder")
                                    font: AppTheme.text.bodyLarge.fontWith(15, 500)
                                    color: AppTheme.colors.onSurface
                                }
                                Label {
                                    objectName: "createPlanReminderTime"
                                    Layout.fillWidth: true
                                    text: createState.reminderText
                                    font: AppTheme.text.bodyMedium.font
                                    color: AppTheme.colors.onSurfaceVariant
                                }
                            }
                        }
                    }

                    PlanHeading { text: AppMessages.t("plan_choose_books") }
                    Label {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 4
                        wrapMode: Text.Wrap
                        text: AppMessages.t("plan_choose_books_hint")
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }

                delegate: CheckDelegate {
                    id: bookRow
                    required property string english
                    required property string title
                    required property int chapters
                    required property bool selected
                    objectName: "createPlanBook-" + english
                    x: 16
                    width: list.width - 32
                    enabled: !createState.busy
                    checkable: false
                    checked: selected
                    onClicked: createState.toggleBook(english)
                    background: Rectangle {
                        color: bookRow.hovered ? BibleGlass.withOpacity(AppTheme.colors.primary, 0.06) : "transparent"
                        radius: 8
                    }
                    indicator: AppCheckIndicator {
                        objectName: "createPlanBookBox"
                        button: bookRow
                        x: bookRow.mirrored ? bookRow.leftPadding : bookRow.width - width - bookRow.rightPadding
                        y: bookRow.topPadding + (bookRow.availableHeight - height) / 2
                    }
                    contentItem: ColumnLayout {
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            rightPadding: bookRow.indicator.width + 8
                            elide: Text.ElideRight
                            text: bookRow.title
                            font: AppTheme.text.bodyLarge.fontWith(15, 500)
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            text: AppMessages.t("plan_book_chapters", { count: bookRow.chapters })
                            font: AppTheme.text.bodySmall.font
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }

                footer: ColumnLayout {
                    x: 16
                    width: list.width - 32
                    spacing: 10
                    Label {
                        objectName: "createPlanSummary"
                        Layout.topMargin: 12
                        text: createState.summary
                        font: AppTheme.text.titleSmall.fontWith(15, 600)
                        color: AppTheme.colors.onSurface
                    }
                    Label {
                        objectName: "createPlanError"
                        visible: createState.errorText !== ""
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: createState.errorText
                        font: AppTheme.text.bodyMedium.font
                        color: AppTheme.colors.error
                    }
                    PlanWideButton {
                        objectName: "createPlanButton"
                        Layout.fillWidth: true
                        Layout.bottomMargin: 24
                        iconName: "add"
                        enabled: !createState.busy
                        text: createState.busy ? AppMessages.t("plan_creating") : AppMessages.t("plan_create_button")
                        onClicked: createState.create()
                    }
                }
            }
        }
    }

    PlanTimePicker {
        id: timePicker
        onPicked: (hour, minute) => createState.setReminderTime(hour, minute)
    }

    Component {
        id: optionsSheet
        StartPlanOptionsSheet {}
    }
}
