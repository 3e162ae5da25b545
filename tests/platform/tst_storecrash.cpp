// A writer of the preference store killed (SIGKILL) at random points, again and again on one file:
// after each kill the file is sound, the store opens without a problem, and it holds every change the
// writer had been told was written (and at most the few after it that reached the file first).
// VELTRANE_STORE_KILLS sets how many kills (200 by default), VELTRANE_STORE_KILL_SEED the seed.

#include "StoreSteps.h"
#include "TestSupport.h"
#include "platform/PreferenceStore.h"
#include "platform/Sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QtTest/QtTest>
#include <random>

class TestStoreCrash : public QObject
{
    Q_OBJECT
private slots:
    void everyWrittenChangeOutlivesAKill()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(PreferenceStore::defaultFileName());
        const int kills = qEnvironmentVariableIsSet("VELTRANE_STORE_KILLS") ? qEnvironmentVariableIntValue("VELTRANE_STORE_KILLS") : 200;
        const quint32 seed = qEnvironmentVariableIsSet("VELTRANE_STORE_KILL_SEED")
            ? quint32(qEnvironmentVariableIntValue("VELTRANE_STORE_KILL_SEED"))
            : quint32(QDateTime::currentMSecsSinceEpoch());
        qInfo("seed %u, %d kills", seed, kills);
        std::mt19937 random(seed);
        qint64 written = 0; // the last step the store holds for certain
        for (int kill = 0; kill < kills; ++kill) {
            QProcess writer;
            writer.start(qEnvironmentVariable("VELTRANE_STORE_WRITER"), {"steps", path, QString::number(written + 1)});
            QVERIFY(writer.waitForStarted());
            // Killed before its first write, in it, or a few writes later.
            const int delay = int(random() % 40);
            if (random() % 4 != 0)
                writer.waitForReadyRead(10000);
            QThread::msleep(delay);
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            qint64 told = written;
            for (const QByteArray &line : writer.readAllStandardOutput().split('\n'))
                if (line.startsWith("written "))
                    told = qMax(told, line.mid(8).toLongLong());
            {
                SqliteConnection check(path);
                SqliteStatement verdict = check.prepare("PRAGMA integrity_check");
                QVERIFY(verdict.next());
                QCOMPARE(verdict.text(0), QStringLiteral("ok"));
            }
            PreferenceStore store(path);
            QVERIFY2(store.loadProblem().isEmpty(), qPrintable(store.loadProblem()));
            // What the writer was told, or up to the two steps after it that share a write.
            std::optional<qint64> held;
            for (qint64 last = told; last <= told + 2 && !held; ++last)
                if (teststeps::Expected::after(last).heldBy(store))
                    held = last;
            QVERIFY2(held, qPrintable(QStringLiteral("kill %1: the store does not hold step %2").arg(kill).arg(told)));
            written = *held;
        }
        qInfo("%lld steps written", static_cast<long long>(written));
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_storecrash.moc"
