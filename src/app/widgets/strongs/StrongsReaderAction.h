#pragma once
// The reader's Strong's action on the desktop layout: for the one selected verse it offers the download
// of "strongs.sqlite" when the file is missing (the dialog "Strong's Concordance"), looks up the
// verse's ids, KJV text and position map, and hands them over for the desktop Strong's panel.
//
// A damaged file is removed by the lookup: the user is told so and the download is offered again at
// once, one time per action (a second damaged copy ends the action with the message again). A declined
// download ends the action quietly. One action at a time; a request made while one runs is ignored.
//
//     StrongsReaderAction {
//         context: page; provider: MainProvider
//         onPanelReady: (subtitle, data) => openToolPanel("strongs", "Strong's", subtitle, data)
//     }
//     ... action.show(verse) // {book, chapter, verse} as the reader's selection gives them

#include "widgets/study/VerseToolAction.h"

#include <QVariantMap>

class StrongsReaderAction : public VerseToolAction
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit StrongsReaderAction(QObject *parent = nullptr) : VerseToolAction(parent) {}

signals:
    // The panel's subtitle ("ዮሐንስ 3:16", the book as the reader names it) and its data: {"verse",
    // "strongsIds", "kjvText", "positionMap"}, the inputs of DesktopStrongsPanel.
    void panelReady(const QString &subtitle, const QVariantMap &data);

private:
    QCoro::Task<> run(QVariantMap verse) override;
};
