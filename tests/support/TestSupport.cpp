/*
 * Gives tests throwaway surroundings and short ways to read files, list models and logs. The scope
 * classes change process-wide state in their constructor and undo it in their destructor. The two
 * time-zone classes put back the value they found, while the folder, asset and log scopes go back
 * to an empty setting, so an inner one of those ends the outer one's effect too. The data lookups
 * take their folders from environment variables, and both list-model readers resolve role names
 * through one helper that throws.
 */
#include "TestSupport.h"

#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/PreferenceStore.h"
#include "platform/UserNotices.h"
#include "services/DownloadService.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QtTest>
#include <ctime>

namespace testsupport {

TestFolders::TestFolders()
{
    PreferenceStore::resetInstanceForTests();
    UserNotices::resetForTests();
    Folders::useRoot(m_dir.path());
}

TestFolders::~TestFolders()
{
    PreferenceStore::resetInstanceForTests();
    UserNotices::resetForTests();
    // The destructor's body runs before m_dir is destroyed, so the root has moved away by the time
    // the temporary folder is deleted.
    Folders::useRoot(QString());
}

QString TestFolders::appSupport() const { return Folders::appSupport(); }
QString TestFolders::documents() const { return Folders::documents(); }

TimeZone::TimeZone(const QByteArray &zone) : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    // The C library keeps the zone it last read; tzset makes it read TZ again.
    tzset();
}

TimeZone::~TimeZone()
{
    // qgetenv gives an empty array for an unset TZ and for an empty one alike. The flag tells them
    // apart, so an unset variable is removed again.
    if (m_hadOld)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    tzset();
}

QStringList postedNoticeKeys()
{
    QStringList keys;
    for (const UserNotice &notice : UserNotices::postedForTests())
        keys << notice.key;
    return keys;
}

TemporaryAssets::TemporaryAssets()
{
    Folders::setAssetsRoot(m_dir.path());
}

TemporaryAssets::~TemporaryAssets()
{
    Folders::setAssetsRoot(QString());
}

void TemporaryAssets::write(const QString &relative, const QByteArray &bytes)
{
    writeFile(QDir(m_dir.path()).filePath(relative), bytes);
}

TimeZoneScope::TimeZoneScope(const QByteArray &zone) : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

TimeZoneScope::~TimeZoneScope()
{
    if (m_hadOld)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    tzset();
}

LogCapture::LogCapture() : m_lines(std::make_shared<QStringList>())
{
    // The sink shares ownership of the list instead of holding `this`, so a copy of it that
    // outlives this object still appends to a live list.
    auto lines = m_lines;
    DebugLog::setSink([lines](const QString &line) { lines->append(line); });
}

LogCapture::~LogCapture()
{
    DebugLog::setSink({});
}

bool LogCapture::contains(const QString &fragment) const
{
    for (const QString &line : *m_lines)
        if (line.contains(fragment))
            return true;
    return false;
}

QProcessEnvironment environmentWithHome(const QString &home)
{
    // Only this copy is changed, not the environment of the running process. For the home /tmp/h
    // the child gets /tmp/h/data-home and /tmp/h/config-home; neither folder is created here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data-home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config-home")));
    return environment;
}

QString testDataPath(const QString &relative)
{
    return QDir(QString::fromLocal8Bit(qgetenv("VELTRANE_TEST_DATA"))).filePath(relative);
}

QString buildDataDir()
{
    return QString::fromLocal8Bit(qgetenv("VELTRANE_DATA_DIR"));
}

QString dataStepFile(const QString &fileName)
{
    const QString path = QDir(qEnvironmentVariable("VELTRANE_SERVER_FILES"))
                             .filePath(QStringLiteral("veltrane/bible-data/releases/download/v1.0/") + fileName);
    return QFile::exists(path) ? path : QString();
}

bool installDataStepFile(const QString &fileName)
{
    const QString source = dataStepFile(fileName);
    const QString target = DownloadService::localPath(fileName);
    // QFile::copy refuses to overwrite, so an earlier file has to go first. It goes even when
    // there is no source, so after a false from a missing source no old download is left.
    QFile::remove(target);
    return !source.isEmpty() && QFile::copy(source, target);
}

std::string withControls(const QString &text)
{
    // The NUL lies inside the string: size() counts it and what follows, while a reader of c_str()
    // stops there.
    return (QStringLiteral("\u202E") + text + QStringLiteral("\u202C") + QChar(0) + QStringLiteral("\x1b\a\u2066\u2069"))
        .toStdString();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray solidPng(QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QFAIL(qPrintable(QStringLiteral("cannot write ") + path));
    file.write(bytes);
}

bool amharicTextIsSample()
{
    return qEnvironmentVariableIntValue("VELTRANE_AMH_IS_SAMPLE") != 0;
}

namespace {
int roleNamed(const QAbstractItemModel *model, const QByteArray &name)
{
    // Looks the number up by name, the reverse of how roleNames() is keyed. Throwing on -1 keeps a
    // misspelt role from reading as a column of empty texts.
    const int role = model->roleNames().key(name, -1);
    if (role < 0)
        throw std::runtime_error("the list model has no role " + name.toStdString());
    return role;
}
} // namespace

QStringList column(const QAbstractItemModel *model, const QByteArray &role)
{
    // Resolved before the loop, so a wrong name throws even when the model has no rows.
    const int number = roleNamed(model, role);
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 0).data(number).toString());
    return out;
}

// The index must be valid: an invalid one has a null model, which the role lookup dereferences.
QVariant value(const QModelIndex &index, const QByteArray &role)
{
    return index.data(roleNamed(index.model(), role));
}

} // namespace testsupport
