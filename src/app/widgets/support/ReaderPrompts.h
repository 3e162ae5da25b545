#pragma once
// The reader page's prompts after its initial load, one after the other: the supporter thank-you
// (when the server holds a popup for this installation or account), a pause of 2 s, the supporter
// invitation, and, when the invitation was not shown, the store-rating prompt. The page shows the
// dialogs (the request signals) and answers when each has closed; nothing follows once the page has
// gone.
//
// While `held` (the page is out of reach, behind the splash screen, or the reader's tour is pending or
// shows), the sequence does not start and no dialog opens; it goes on once the hold ends, unless the
// page `toured`: then the tour was the one thing of this pass, and nothing follows it (the next start
// brings the prompts), so that nothing opens under the pointer of a reader who has just closed it. A dialog opens only once the reader has left the window
// alone for a moment (no click, key or wheel since the hold ended or since the last input), so that it
// never takes the click a person was making; the thank-you and the rating prompt wait, besides, until
// no other page or dialog lies over the reader, so that two dialogs never stack.
//
// The page provides `isReaderOnTop()`: the invitation is shown only while no other page or dialog
// lies over the reader.

#include "services/SupportPromptService.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <chrono>

class ReaderPrompts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)
    Q_PROPERTY(bool toured MEMBER m_toured NOTIFY heldChanged)

public:
    explicit ReaderPrompts(QObject *parent = nullptr);

    QQuickItem *page() const { return m_page; }
    void setPage(QQuickItem *page);
    bool held() const { return m_held; }
    void setHeld(bool held);

    // The certificate's view of a popup: {id, donorName, amountLine ("" without an amount), tier,
    // badge, badgeColor, message}.
    static QVariantMap popupView(const SupportPopupData &popup);

    // Runs the sequence once per object, unless the prompts are turned off.
    Q_INVOKABLE void run();
    // The page's answers: the dialog closed (the invitation's answer: support or not).
    Q_INVOKABLE void thankYouClosed();
    Q_INVOKABLE void invitationClosed(bool support);
    Q_INVOKABLE void ratingClosed();
    // The rating action: rated for good, then the store page when it can be opened (silent otherwise).
    Q_INVOKABLE static void rateApp();
    // The invitation's "Don't show me again", stored at once.
    Q_INVOKABLE static void setInvitationDisabled(bool disabled);

    // Tests: the prompts on or off for the whole process (on by default), and the pause between the
    // thank-you and the invitation.
    static void setEnabled(bool enabled);
    static void setPauseForTests(std::optional<std::chrono::milliseconds> pause);

    // How long the window must have had no input before a dialog opens.
    static constexpr std::chrono::milliseconds idleMoment{1500};

signals:
    void pageChanged();
    void heldChanged();
    void thankYouRequested(const QVariantMap &popup);
    void invitationRequested();
    void ratingRequested();
    // The invitation was answered with "Support the app".
    void supportSheetRequested();
    // The sequence ended (tests).
    void finished();

    // Internal: a dialog closed.
    void dialogClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pageStillThere() const;
    bool readerOnTop() const;
    // The time the window has had no input, in milliseconds.
    qint64 idleFor() const { return m_lastInput.elapsed(); }

    QPointer<QQuickItem> m_page;
    bool m_started = false;
    bool m_held = false;
    bool m_toured = false;
    bool m_invitationAnswer = false;
    QElapsedTimer m_lastInput;
    friend QCoro::Task<> runReaderPrompts(QPointer<ReaderPrompts> prompts);
    friend QCoro::Task<bool> waitWhileHeld(QPointer<ReaderPrompts> prompts);
    friend QCoro::Task<bool> waitForQuiet(QPointer<ReaderPrompts> prompts, bool nothingOver);
};
