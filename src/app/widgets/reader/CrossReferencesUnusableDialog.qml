import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Veltrane

// The reader's notice that the cross-reference database is there but cannot be read, with the offer to
// download it again.
Dialog {
    id: unusable
    objectName: "crossReferencesUnusable"

    signal downloadAgainRequested()

    width: Math.min(parent ? parent.width - 48 : 400, 400)
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: AppMessages.t("reader_cross_references_title")
    contentItem: Label {
        text: AppMessages.t("cross_references_unusable")
        wrapMode: Text.Wrap
        color: AppTheme.colors.onSurface
    }
    footer: DialogButtonBox {
        AppButton { objectName: "unusableClose"; text: AppMessages.t("common_close"); flat: true; onClicked: unusable.close() }
        AppButton {
            objectName: "downloadCrossReferencesAgain"
            text: AppMessages.t("reader_download_again")
            highlighted: true
            onClicked: {
                unusable.close()
                unusable.downloadAgainRequested()
            }
        }
    }
}
