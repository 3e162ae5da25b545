#pragma once
// The state of the verse-error dialog: the reported verse (or range) and version, the five fields
// (the correction, prefilled with the verse text; the missing verse's number, prefilled with the one
// after the reported verse; its text; the comment; the e-mail address), the mode and the submission.
//
// Every refusal and result is said through the application's message host (a toast would show
// nothing on Windows). A submission that ends after the dialog was closed says nothing and leaves the
// reader's selection as it is.

#include "models/Verse.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

struct VerseReport;

class ReportErrorDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // {book, chapter, verse, verseEnd (0 without one), text}
    Q_PROPERTY(QVariantMap verse READ verseMap WRITE setVerse NOTIFY changed)
    Q_PROPERTY(QString versionId READ versionId WRITE setVersionId NOTIFY changed)
    Q_PROPERTY(QString correctedText READ correctedText WRITE setCorrectedText NOTIFY changed)
    Q_PROPERTY(QString verseNumberText READ verseNumberText WRITE setVerseNumberText NOTIFY changed)
    Q_PROPERTY(QString missingText READ missingText WRITE setMissingText NOTIFY changed)
    Q_PROPERTY(QString comment READ comment WRITE setComment NOTIFY changed)
    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(bool missingMode READ missingMode WRITE setMissingMode NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    // Only while nobody is signed in.
    Q_PROPERTY(bool showContact READ showContact NOTIFY changed)
    // "Book 3:16-18 · AMH"
    Q_PROPERTY(QString referenceLabel READ referenceLabel NOTIFY changed)

public:
    explicit ReportErrorDialogState(QObject *parent = nullptr);

    QVariantMap verseMap() const;
    void setVerse(const QVariantMap &verse);
    const Verse &verse() const { return m_verse; }
    QString versionId() const { return m_versionId; }
    void setVersionId(const QString &id);
    QString correctedText() const { return m_corrected; }
    void setCorrectedText(const QString &text);
    QString verseNumberText() const { return m_verseNumber; }
    void setVerseNumberText(const QString &text);
    QString missingText() const { return m_missingText; }
    void setMissingText(const QString &text);
    QString comment() const { return m_comment; }
    void setComment(const QString &text);
    QString contact() const { return m_contact; }
    void setContact(const QString &text);
    bool missingMode() const { return m_missingMode; }
    void setMissingMode(bool missing);
    bool submitting() const { return m_submitting; }
    bool showContact() const;
    QString referenceLabel() const;

    // The e-mail form the dialog accepts (ASCII word characters).
    static bool isAcceptableContact(const QString &email);

    // Checks the fields and sends the report; a refusal leaves the dialog as it is.
    Q_INVOKABLE void submit();
    // The dialog was closed: what the submission still brings is dropped.
    Q_INVOKABLE void dialogClosed();

signals:
    void changed();
    // The report was sent or queued: the dialog closes.
    void finished();

private:
    void refuse(const char *key);
    void submitTask(VerseReport report);
    void assign(QString &member, const QString &value);

    Verse m_verse;
    QString m_versionId;
    QString m_corrected;
    QString m_verseNumber;
    QString m_missingText;
    QString m_comment;
    QString m_contact;
    bool m_missingMode = false;
    bool m_submitting = false;
    bool m_closed = false;
};
