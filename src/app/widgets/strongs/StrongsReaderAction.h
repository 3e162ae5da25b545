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

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class MainProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")

class StrongsReaderAction : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The item the download dialog opens over.
    Q_PROPERTY(QQuickItem *context MEMBER m_context NOTIFY changed)
    // Gives the language of the selected version, in which the verse's book is named.
    Q_PROPERTY(MainProvider *provider MEMBER m_provider NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)

public:
    explicit StrongsReaderAction(QObject *parent = nullptr);

    bool isBusy() const { return m_busy; }

    // Starts the action for the verse; nothing happens while another runs.
    Q_INVOKABLE void show(const QVariantMap &verse);

    // The verse's book in English, from the language of the provider's selected version.
    static QString englishBook(const QString &book, const MainProvider *provider);

signals:
    void changed();
    // The panel's subtitle ("ዮሐንስ 3:16", the book as the reader names it) and its data: {"verse",
    // "strongsIds", "kjvText", "positionMap"}, the inputs of DesktopStrongsPanel.
    void panelReady(const QString &subtitle, const QVariantMap &data);
    // The action ended without a panel (declined or failed).
    void ended();

private:
    QCoro::Task<> run(QVariantMap verse);

    QPointer<QQuickItem> m_context;
    QPointer<MainProvider> m_provider;
    bool m_busy = false;
};
