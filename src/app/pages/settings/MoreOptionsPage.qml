import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Veltrane

// Destination 4, the settings hub: the account header, the support card and four sections of rows
// ("Reading & Study", "Appearance", "General", "About"), each opening a page, a sheet or an action, and
// the sign-out row. The hub keeps no setting of its own: its sheets change ColorProvider and
// FontProvider, the very settings the reader and the reading settings show.
AppExitScope {
    id: page
    objectName: "moreOptionsPage"

    readonly property alias pageState: optionsState
    readonly property bool glass: ColorProvider.glassUiEnabled
    readonly property bool floating: ColorProvider.floatingNavBar || glass
    readonly property color pageColor: glass ? "transparent" : (AppTheme.isDark ? "#0F0F10" : "#F0F2F5")
    isAmharic: ColorProvider.appLanguage === "am"

    MoreOptionsPageState {
        id: optionsState
    }

    // ---- what the rows open ----
    Component { id: streakPage; StreakStatsPage { embedded: false } }
    Component { id: markedPage; MarkedVersesPage { embedded: false; showOwnBottomBar: true } }
    Component { id: memorizationPage; MemorizationPage {} }
    Component { id: prayerPage; PrayerJournalPage { embedded: false } }
    Component { id: tutorialPage; TutorialPage {} }
    Component { id: sheetHost; SettingsSheetHost {} }
    Component { id: fontSheet; FontSettingsSheet {} }
    Component { id: themeSheet; ThemeSettingsSheet {} }
    Component { id: languageSheet; LanguageSettingsSheet {} }
    Component { id: keepOnSheet; KeepScreenOnSettingsSheet {} }
    Component { id: aboutSheet; AboutSheet {} }
    Component { id: privacySheet; PrivacyPolicySheet {} }
    Component { id: historySheet; SettingsHistorySheet {} }
    Component { id: notesSheet; SettingsNotesSheet {} }
    Component { id: signInSheet; AccountSignInSheet {} }
    Component { id: resetSheet; PasswordResetSheet {} }
    Component { id: supportSheet; SupportSheet {} }

    VersionSheetLauncher { id: versionSheets }

    // The window's top view: the sheets lie over everything, the bottom bar included.
    function windowRoot() {
        return versionSheets.rootOf(page)
    }
    function openSheet(component, properties, fraction, minFraction, maxFraction) {
        const root = windowRoot()
        if (!root)
            return null
        const host = sheetHost.createObject(root, {
            root: root, sheet: component, sheetProperties: properties || {},
            initialFraction: fraction || 0.7, minFraction: minFraction || 0.3, maxFraction: maxFraction || 0.9 })
        host.open()
        return host
    }
    function push(component, properties) {
        if (page.navigator)
            page.navigator.pushPage(component, properties || {})
    }

    function showReadingHistory() {
        const host = openSheet(historySheet, {}, 0.6, 0.4, 0.9)
        if (host)
            host.sheetItem.openRequested.connect(verse => page.openReaderAt(verse))
    }
    // The reader becomes the only page, at the verse (at its saved place without one).
    function openReaderAt(verse) {
        if (page.navigator && page.navigator.pages)
            page.navigator.replaceAll("HomePage", page.navigator.pages.routePage(1),
                                      { startTour: false, initialVerse: verse === undefined ? null : verse }, 0)
    }
    function showDownloadedContent() {
        const sheet = versionSheets.showVersionSelectionSheet(page, "", "", id => undefined, MainProvider,
                                                              AppMessages.t("downloaded_content"))
        if (sheet) {
            sheet.minFraction = 0.4
            sheet.maxFraction = 0.95
            sheet.fraction = 0.85
        }
    }
    // "Support this App": the support sheet over the window; it goes away once closed.
    function showSupportSheet() {
        const sheet = supportSheet.createObject(page)
        if (sheet)
            sheet.open()
    }
    function showAccountSignInSheet() {
        const host = openSheet(signInSheet, {}, 0.85, 0.5, 0.95)
        if (host)
            host.sheetItem.forgotPassword.connect(email => openSheet(resetSheet, { email: email }, 0.6, 0.4, 0.9))
    }

    function runAction(action) {
        switch (action) {
        case "reading_history": showReadingHistory(); break
        case "marked_verses": push(markedPage); break
        case "notes": openSheet(notesSheet, {}, 0.8, 0.5, 0.9); break
        case "bible_communities": if (page.navigator && page.navigator.pages) push(page.navigator.pages.routePage(3)); break
        case "reading_plans": if (page.navigator) page.navigator.openReadingPlans(); break
        case "downloaded_content": showDownloadedContent(); break
        case "verse_memorization": push(memorizationPage); break
        case "prayer_journal": push(prayerPage); break
        case "reading_streak": push(streakPage); break
        case "font_settings": openSheet(fontSheet); break
        case "theme_colors": openSheet(themeSheet); break
        case "language": openSheet(languageSheet); break
        case "keep_screen_on": openSheet(keepOnSheet); break
        case "a_verse_for_me": optionsState.showTestNotification(); break
        case "backup_restore": backupSheet.open(); break
        case "check_updates": optionsState.checkForUpdates(page); break
        case "how_to_use_app": push(tutorialPage); break
        case "app_information": openSheet(aboutSheet, { pageState: optionsState }); break
        case "privacy_policy": openSheet(privacySheet); break
        }
    }

    BackupSheet {
        id: backupSheet
    }

    // Drawn in the theme's colours (the control style's own dialog is light on every theme).
    Dialog {
        id: signOutDialog
        objectName: "signOutDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: visible && parent ? Math.min(parent.width - 48, 400) : 400
        padding: 24
        topPadding: 8
        background: Rectangle { radius: 24; color: AppTheme.colors.surfaceContainerHigh }
        header: Label {
            objectName: "signOutTitle"
            leftPadding: 24
            rightPadding: 24
            topPadding: 24
            wrapMode: Text.Wrap
            text: AppMessages.t("settings_sign_out_title")
            font: AppTheme.text.titleLarge.font
            color: AppTheme.colors.onSurface
        }
        Label {
            objectName: "signOutText"
            width: signOutDialog.availableWidth
            wrapMode: Text.Wrap
            text: AppMessages.t("settings_sign_out_text")
            font: AppTheme.text.bodyMedium.font
            color: AppTheme.colors.onSurfaceVariant
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            AppDialogButton {
                objectName: "signOutCancel"
                Layout.bottomMargin: 16
                text: AppMessages.t("common_cancel")
                onClicked: signOutDialog.reject()
            }
            AppDialogButton {
                objectName: "signOutConfirm"
                Layout.bottomMargin: 16
                Layout.rightMargin: 16
                filled: true
                text: AppMessages.t("settings_sign_out_confirm")
                onClicked: signOutDialog.accept()
            }
        }
        onAccepted: optionsState.signOut()
    }

    DestinationScaffold {
        id: frame
        anchors.fill: parent
        selectedIndex: optionsState.navIndex
        navigator: page.navigator
        backgroundColor: page.pageColor
        extendBody: page.floating
        bottomNavigationBar: CustomBottomNavigationBar {
            selectedIndex: optionsState.navIndex
            floating: page.floating
            blurSource: backdrop
            navigator: page.navigator
            route: page.route
            insideDestinationPage: true
        }

        BibleGlassBackdrop {
            id: backdrop
            anchors.fill: parent
            visible: page.glass
        }

        Flickable {
            id: scroller
            objectName: "settingsScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            onContentYChanged: optionsState.onScroll(contentY)

            ColumnLayout {
                id: column
                width: Math.min(scroller.width - 32, 900 - 32)
                x: (scroller.width - width) / 2
                spacing: 0

                Item { Layout.preferredHeight: page.glass ? 16 : 72 }

                // The account header.
                Rectangle {
                    objectName: "accountHeaderPanel"
                    Layout.fillWidth: true
                    implicitHeight: header.implicitHeight + 40
                    radius: 24
                    color: page.glass ? BibleGlass.withOpacity(AppTheme.colors.surface, 0.55) : AppTheme.colors.primary
                    border.width: page.glass ? 1 : 0
                    border.color: AppTheme.colors.outlineVariant

                    AccountProfileHeader {
                        id: header
                        x: 20
                        y: 20
                        width: parent.width - 40
                        foregroundColor: page.glass ? AppTheme.colors.onSurface : AppTheme.colors.onPrimary
                        currentStreak: optionsState.currentStreak
                        community: CommunityProvider
                        navigator: page.navigator
                        syncAction: Component {
                            SyncActionButton {
                                foregroundColor: header.foregroundColor
                                pageState: optionsState
                                onSignInRequested: page.showAccountSignInSheet()
                            }
                        }
                        onSignIn: page.showAccountSignInSheet()
                        onStreakTap: page.push(streakPage)
                    }
                }

                // The support card.
                ItemDelegate {
                    id: supportCard
                    objectName: "supportCard"
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    padding: 14
                    background: Rectangle {
                        radius: 18
                        color: supportCard.down ? AppTheme.colors.surfaceContainerHigh
                                                : (page.glass ? BibleGlass.withOpacity(AppTheme.colors.surface, 0.55)
                                                              : AppTheme.colors.surfaceContainerLow)
                        border.width: 1
                        border.color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, 0.6)
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Rectangle {
                            width: 38; height: 38; radius: 11
                            color: BibleGlass.withOpacity("#E11D48", 0.14)
                            AppIcon { anchors.centerIn: parent; name: "favorite"; size: 20; color: "#E11D48" }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: AppMessages.t("settings_support_title")
                                font: AppTheme.text.titleSmall.fontWith(15, 700)
                                color: AppTheme.colors.onSurface
                            }
                            Label {
                                Layout.fillWidth: true
                                text: AppMessages.t("settings_support_line")
                                wrapMode: Text.Wrap
                                font: AppTheme.text.bodySmall.font
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                        AppIcon { name: "chevron_right"; size: 20; color: AppTheme.colors.onSurfaceVariant }
                    }
                    onClicked: page.showSupportSheet()
                }

                SectionLabel {
                    objectName: "sectionReading"
                    text: AppMessages.t("section_reading_study")
                    icon: "auto_stories"
                    linkText: optionsState.readingLinkShown
                              ? AppMessages.t(optionsState.showAllReading ? "settings_show_less" : "settings_see_all") : ""
                    onLinkClicked: optionsState.toggleShowAllReading()
                }
                SettingsGroup { objectName: "groupReading"; rows: optionsState.readingRows }

                SectionLabel { text: AppMessages.t("section_appearance"); icon: "palette" }
                SettingsGroup { objectName: "groupAppearance"; rows: optionsState.appearanceRows }

                SectionLabel { text: AppMessages.t("section_general"); icon: "tune" }
                SettingsGroup { objectName: "groupGeneral"; rows: optionsState.generalRows }

                SectionLabel { text: AppMessages.t("section_about"); icon: "info" }
                SettingsGroup { objectName: "groupAbout"; rows: optionsState.aboutRows }

                // Sign-out, with a session only.
                AppButton {
                    id: signOutButton
                    objectName: "signOutButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 20
                    visible: AuthService.hasToken
                    enabled: !AuthService.isBusy
                    flat: true
                    text: AppMessages.t("settings_log_out")
                    contentItem: RowLayout {
                        spacing: 8
                        AppIcon { name: "logout"; size: 20; color: AppTheme.colors.error; opacity: signOutButton.enabled ? 1 : 0.4 }
                        Label {
                            text: signOutButton.text
                            font: AppTheme.text.labelLarge.fontWith(15, 600)
                            color: AppTheme.colors.error
                            opacity: signOutButton.enabled ? 1 : 0.4
                        }
                    }
                    onClicked: signOutDialog.open()
                }

                Item {
                    Layout.preferredHeight: page.floating ? Destinations.bottomExtent(Destinations.textScale, true, 0) : 20
                }
            }
        }

        // The title bar, outside glass mode: transparent at the top, its background in after 60 px.
        Item {
            objectName: "settingsTitleBar"
            visible: !page.glass
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 56
            Rectangle {
                anchors.fill: parent
                color: AppTheme.isDark ? "#0F0F10" : "white"
                opacity: 0.7 * optionsState.titleOpacity
                Behavior on opacity { NumberAnimation { duration: 150 } }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 0.5
                color: AppTheme.isDark ? "white" : "black"
                opacity: 0.06 * optionsState.titleOpacity
            }
            Label {
                objectName: "settingsTitle"
                anchors.centerIn: parent
                text: AppMessages.t("nav_profile")
                font.pixelSize: 18
                font.weight: Font.Bold
                color: AppTheme.isDark ? "white" : BibleGlass.withOpacity("black", 0.87)
            }
        }
    }

    // A section heading: a small icon box, the title, and optionally a link at the right end.
    component SectionLabel: RowLayout {
        id: label
        property string text
        property string icon
        property string linkText
        signal linkClicked()
        Layout.fillWidth: true
        Layout.topMargin: 22
        Layout.bottomMargin: 10
        Layout.leftMargin: 4
        spacing: 8
        Rectangle {
            width: 24; height: 24; radius: 7
            color: BibleGlass.withOpacity(AppTheme.colors.primary, 0.12)
            AppIcon { anchors.centerIn: parent; name: label.icon; size: 15; color: AppTheme.colors.primary }
        }
        Label {
            Layout.fillWidth: true
            text: label.text
            font: AppTheme.text.titleSmall.fontWith(15, 700)
            color: page.glass ? BibleGlass.foreground : AppTheme.colors.onSurface
        }
        ItemDelegate {
            objectName: label.objectName + "Link"
            visible: label.linkText !== ""
            padding: 4
            background: null
            contentItem: RowLayout {
                spacing: 2
                Label { objectName: label.objectName + "LinkText"; text: label.linkText; font: AppTheme.text.labelLarge.fontWith(13, 600); color: AppTheme.colors.primary }
                AppIcon { name: "chevron_right"; size: 16; color: AppTheme.colors.primary }
            }
            onClicked: label.linkClicked()
        }
    }

    // The rows of one section in one rounded card, thin dividers between them.
    component SettingsGroup: Rectangle {
        id: group
        property var rows
        Layout.fillWidth: true
        implicitHeight: groupColumn.implicitHeight
        radius: 20
        color: page.glass ? BibleGlass.withOpacity(AppTheme.colors.surface, 0.55) : AppTheme.colors.surfaceContainerLow
        border.width: 1
        border.color: BibleGlass.withOpacity(AppTheme.colors.outlineVariant, page.glass ? 0.5 : 0.6)

        Column {
            id: groupColumn
            width: parent.width
            Repeater {
                model: group.rows
                ItemDelegate {
                    id: row
                    required property string rowAction
                    required property string iconName
                    required property color accent
                    required property string title
                    required property string description
                    required property string badge
                    required property int index
                    readonly property bool last: index === group.rows.count - 1
                    objectName: "settingsRow-" + rowAction
                    width: groupColumn.width
                    leftPadding: 14; rightPadding: 12; topPadding: 12; bottomPadding: 12
                    background: Item {
                        // The tap highlight follows the card's rounded top (first row) and bottom (last row).
                        // Drawn opaque and faded as one layer: the half that squares the other corners
                        // off must not darken where it overlaps.
                        Item {
                            anchors.fill: parent
                            visible: row.down || row.hovered
                            opacity: 0.05
                            layer.enabled: visible
                            Rectangle {
                                anchors.fill: parent
                                radius: row.index === 0 || row.last ? 20 : 0
                                color: AppTheme.colors.onSurface
                            }
                            Rectangle {
                                visible: (row.index === 0) !== row.last
                                anchors { left: parent.left; right: parent.right }
                                y: row.index === 0 ? parent.height / 2 : 0
                                height: parent.height / 2
                                color: AppTheme.colors.onSurface
                            }
                        }
                        Rectangle {
                            visible: !row.last
                            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 64 }
                            height: 0.5
                            color: BibleGlass.withOpacity(AppTheme.colors.onSurface, 0.08)
                        }
                    }
                    contentItem: RowLayout {
                        spacing: 14
                        Rectangle {
                            id: rowIcon
                            readonly property var glassStops: optionsState.gradientForColor(row.accent)
                            width: 36; height: 36; radius: 10
                            gradient: page.glass ? glassGradient : null
                            color: BibleGlass.withOpacity(row.accent, 0.14)
                            Gradient {
                                id: glassGradient
                                GradientStop { position: 0; color: rowIcon.glassStops[0] }
                                GradientStop { position: 1; color: rowIcon.glassStops[1] }
                            }
                            // On the middle of the glass gradient, or on the accent's tint.
                            AppIcon {
                                anchors.centerIn: parent
                                name: row.iconName
                                size: 20
                                color: page.glass ? AppTheme.onColor(Qt.tint(rowIcon.glassStops[0], BibleGlass.withOpacity(rowIcon.glassStops[1], 0.5)))
                                                  : AppTheme.legibleAccent(row.accent, Qt.tint(group.color, BibleGlass.withOpacity(row.accent, 0.14)), 3)
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: row.objectName + "Title"
                                Layout.fillWidth: true
                                text: row.title
                                elide: Text.ElideRight
                                font: AppTheme.text.titleSmall.fontWith(15, 600)
                                color: AppTheme.colors.onSurface
                            }
                            Label {
                                objectName: row.objectName + "Description"
                                Layout.fillWidth: true
                                visible: row.description !== ""
                                text: row.description
                                elide: Text.ElideRight
                                font: AppTheme.text.bodySmall.font
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                        Rectangle {
                            objectName: row.objectName + "Badge"
                            visible: row.badge !== ""
                            implicitWidth: badgeLabel.implicitWidth + 16
                            implicitHeight: 22
                            radius: 11
                            color: BibleGlass.withOpacity(row.accent, 0.14)
                            Label {
                                id: badgeLabel
                                anchors.centerIn: parent
                                text: row.badge
                                font: AppTheme.text.labelSmall.fontWith(11, 700)
                                color: row.accent
                            }
                        }
                        AppIcon { name: "chevron_right"; size: 20; color: AppTheme.colors.onSurfaceVariant }
                    }
                    onClicked: page.runAction(rowAction)
                }
            }
        }
    }
}
