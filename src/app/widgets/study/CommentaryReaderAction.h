#pragma once
// The reader's commentary action where the reader has tool panels: for the one selected verse it offers
// the download of the commentary file when it is missing (the dialog "Early Fathers Commentary"), looks
// up the verse's quotations and hands them over for the commentary panel. A failed lookup says "Could
// not load commentary. Please try again." (4 s), a verse without quotations "No commentary found for
// this verse" (2 s); a declined download ends the action quietly. One action at a time; a request made
// while one runs is ignored.
//
//     CommentaryReaderAction {
//         context: page; provider: MainProvider
//         onPanelReady: (subtitle, commentaries) => openToolPanel("commentary", "Commentary", subtitle, ...)
//     }
//     ... action.show(verse) // {book, chapter, verse} as the reader's selection gives them

#include "widgets/study/VerseToolAction.h"

#include <QVariantList>

class CommentaryReaderAction : public VerseToolAction
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit CommentaryReaderAction(QObject *parent = nullptr) : VerseToolAction(parent) {}

signals:
    // The panel's subtitle ("John 3:16", the book in English) and the quotations: maps {"author",
    // "quote", "source"} in the file's order, the inputs of DesktopCommentaryPanel.
    void panelReady(const QString &subtitle, const QVariantList &commentaries);

private:
    QCoro::Task<> run(QVariantMap verse) override;
};
