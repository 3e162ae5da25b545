#pragma once
// The quotations of early church writers on a verse, from the downloaded commentary file
// "early_fathers_commentaries_json.json" (an object of "<English book> <chapter>:<verse>" keys to
// arrays of {"author", "quote", "source"}).
//
// The first lookup imports the file into the shared study database: one job on the database's worker
// walks the file in order and stores every quotation in one transaction, so an import is complete or
// absent, never partial. Overlapping lookups share the one import in flight. Its progress (the share
// of the file walked) reaches CommentaryImportProgress on the application's thread every 1000
// quotations. When the study database cannot be opened, the file is parsed on a worker into memory
// once and lookups are answered from there, in the same order; so is the lookup that finds the study
// database damaged (it is set aside, and the next lookup imports into a new one).
//
// Texts too long to lay out are cut as they are read (BoundedText). A file that is not an object of
// verses (unreadable, broken off, an array) is removed with its download bookkeeping, and the lookup
// that found it fails with damagedMessage(), so that the next attempt offers the download again. A
// failure of the store during the import reaches the caller; nothing of that import is stored, and
// the next lookup imports again.
//
// Static operations with process-wide state, on the application's thread.

#include "l10n/AppMessages.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

// One quotation as callers receive it.
struct CommentaryEntry
{
    QString author;
    QString quote;
    QString source;

    QVariantMap toVariantMap() const;
    bool operator==(const CommentaryEntry &) const = default;
};

// The state of the commentary import, for the views' progress bar.
class CommentaryImportProgress : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(double share READ share NOTIFY changed)

public:
    static CommentaryImportProgress *instance();
    bool running() const { return m_running; }
    double share() const { return m_share; } // of the file walked, 0 to 1

    void start();
    void report(double share);
    void finish();

signals:
    void changed();
    void importEnded(); // an import has ended, whichever way; lookups waiting for it go on

private:
    bool m_running = false;
    double m_share = 0;
};

class CommentaryService
{
public:
    static QString fileName() { return QStringLiteral("early_fathers_commentaries_json.json"); }
    static QString damagedMessage() { return AppMessages::instance().text(QStringLiteral("commentary_file_damaged")); }

    // The quotations on the verse, in the file's order; empty when there are none or the file is
    // missing. The book is the English name, compared exactly.
    static QCoro::Task<QList<CommentaryEntry>> getCommentariesFor(QString bookEn, int chapter, int verse);

    // Tests: forgets the database instance, the imported flag, the in-memory map and an import in
    // flight (which still ends on its own).
    static void resetForTests();
};
