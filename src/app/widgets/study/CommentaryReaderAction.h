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

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class MainProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")

class CommentaryReaderAction : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The item the download dialog opens over.
    Q_PROPERTY(QQuickItem *context MEMBER m_context NOTIFY changed)
    // Gives the language of the selected version, in which the verse's book is named.
    Q_PROPERTY(MainProvider *provider MEMBER m_provider NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)

public:
    explicit CommentaryReaderAction(QObject *parent = nullptr);

    bool isBusy() const { return m_busy; }

    // Starts the action for the verse; nothing happens while another runs.
    Q_INVOKABLE void show(const QVariantMap &verse);

signals:
    void changed();
    // The panel's subtitle ("John 3:16", the book in English) and the quotations: maps {"author",
    // "quote", "source"} in the file's order, the inputs of DesktopCommentaryPanel.
    void panelReady(const QString &subtitle, const QVariantList &commentaries);
    // The action ended without a panel (declined, failed or nothing found).
    void ended();

private:
    QCoro::Task<> run(QVariantMap verse);

    QPointer<QQuickItem> m_context;
    QPointer<MainProvider> m_provider;
    bool m_busy = false;
};
