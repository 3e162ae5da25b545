#pragma once
// The study database: five collections (StrongEntry, StrongOccurrence, VerseMapRow, VerseTextRow,
// Commentary) in one SQLite file of the application-support folder, each a table with its indexes.
// Only Commentary is written by the program (from the commentary file); the other four are read as a
// second source of Strong's data and hold nothing unless a store filled elsewhere is put in place.
//
// Every operation runs on the database's own worker thread, one after the other, and is awaited by
// the caller; failures arrive as AppError. Text filters compare exactly (letter case counts); only
// the lookup of a StrongEntry by key ignores letter case (ASCII letters, as Strong's numbers use).
//
// What the file holds can be made again, and anyone could have put another file in its place, so it
// is opened as a downloaded file is (SqliteConnection::Mode::Rebuildable): checked whole, its tables
// real tables with the columns read, every step bounded. A file that cannot serve (damaged, not a
// database, a view or a missing column where a table is read, a statement that runs past its limit, an
// I/O error, a folder in its place) is set aside as "study.sqlite.bak" (or ".bak.1", ...): found while
// opening, a new file is made in its place at once; found by an operation, that operation fails with
// StudyDatabaseDamaged, the instance answers nothing more, and the next shared() makes a new file.

#include "db/StudyRecords.h"
#include "platform/AppError.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

class SqliteConnection;

// The study database was found unable to serve by an operation, and has been set aside.
class StudyDatabaseDamaged : public AppError
{
public:
    using AppError::AppError;
};

class StudyDatabase
{
public:
    static QString defaultPath(); // "study.sqlite" in the application-support folder

    // Opens the file (made when missing) and makes the tables and indexes it lacks; a file that cannot
    // serve is set aside and a new one made. Throws AppError, leaving the file as it was, when it
    // cannot be opened otherwise (a link in its way, no room), or was made by a newer version of the
    // program.
    static QCoro::Task<std::unique_ptr<StudyDatabase>> open(QString path);
    ~StudyDatabase(); // waits for the operation in progress

    // Whether an operation found the file unable to serve (it has been set aside).
    bool isDamaged() const;

    // The one instance of the process over defaultPath(), shared by the study services: opened by the
    // first call and kept until the process ends or it is damaged. Callers that arrive while the open
    // runs get its outcome. When the open fails nothing is reported, the caller gets null, and the
    // next call tries again.
    static QCoro::Task<std::shared_ptr<StudyDatabase>> shared();
    // Tests: forgets the shared instance (callers still using it keep it; an open still running is
    // then ignored).
    static void resetSharedForTests();

    // The word positions of a verse, in stored order.
    QCoro::Task<QList<study::VerseMapRow>> verseMapRows(QString bookAbbr, qint64 chapter, qint64 verse);
    // The first stored text of a verse.
    QCoro::Task<std::optional<study::VerseTextRow>> verseTextRow(QString bookEn, qint64 chapter, qint64 verse);
    // The quotations on a verse, in stored order.
    QCoro::Task<QList<study::Commentary>> commentaries(QString bookEn, qint64 chapter, qint64 verse);
    QCoro::Task<QList<study::StrongOccurrence>> strongOccurrences(QString strongId);
    // The entry whose key equals the given one, ignoring letter case.
    QCoro::Task<std::optional<study::StrongEntry>> strongEntry(QString key);
    QCoro::Task<qint64> commentaryCount();

    // Each stores the records in one write transaction and gives them back with their ids; when one
    // record cannot be stored (a StrongEntry key taken, ignoring case), nothing of the batch is stored.
    QCoro::Task<QList<study::Commentary>> putCommentaries(QList<study::Commentary> records);
    QCoro::Task<QList<study::StrongEntry>> putStrongEntries(QList<study::StrongEntry> records);
    QCoro::Task<QList<study::StrongOccurrence>> putStrongOccurrences(QList<study::StrongOccurrence> records);
    QCoro::Task<QList<study::VerseMapRow>> putVerseMapRows(QList<study::VerseMapRow> records);
    QCoro::Task<QList<study::VerseTextRow>> putVerseTextRows(QList<study::VerseTextRow> records);

    // Stores the quotations a producer hands to its sink, all in one write transaction on the worker:
    // when the producer throws or one quotation cannot be stored, nothing is stored and the error
    // reaches the caller. The producer runs on the worker. Gives the number stored.
    using CommentarySink = std::function<void(const study::CommentaryText &)>;
    using CommentaryProducer = std::function<void(const CommentarySink &)>;
    QCoro::Task<qint64> putCommentaryStream(CommentaryProducer producer);

private:
    struct File; // the path and the connection, which only the worker touches once opened

    explicit StudyDatabase(const QString &path);

    template<typename Fn>
    auto onWorker(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn, SqliteConnection &>>;
    template<typename Record>
    QCoro::Task<QList<Record>> put(QList<Record> records);

    QThreadPool m_worker; // one thread: the connection's only user
    std::shared_ptr<File> m_file;
};
