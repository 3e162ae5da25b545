#pragma once
// The per-user key-value preference store: settings and every user record.
//
// Values are typed (text, integer, real, boolean, text list) and keep their type across restarts,
// including 64-bit integers (colours are 0xAARRGGBB numbers). Changes take effect in memory at
// once; the file is rewritten whole and atomically soon after, in call order, so the last value set
// is always the one stored. A file that cannot be read is moved aside (".bak") and reported, never
// silently overwritten; a file of a newer format, or one that cannot be read or kept aside, is left
// as it is and the store keeps changes in memory only for the run. Each of these, and the first
// failed write, is told to the user (UserNotices).

#include "platform/Json.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

class PreferenceStore : public QObject
{
    Q_OBJECT
public:
    enum class Type { Text, Integer, Real, Boolean, TextList };
    using Value = std::variant<QString, qint64, double, bool, QStringList>;

    // The store of this user, in the application-support folder. Created on first use.
    static PreferenceStore &instance();
    // Tests: flush and drop the instance, so the next instance() opens the file of the current folders.
    static void resetInstanceForTests();
    static QString defaultFileName() { return QStringLiteral("preferences.json"); }

    explicit PreferenceStore(const QString &filePath, QObject *parent = nullptr);
    ~PreferenceStore() override;

    QString filePath() const { return m_filePath; }
    // Empty when the file loaded cleanly; otherwise what was wrong and where the old file was kept.
    QString loadProblem() const { return m_loadProblem; }

    bool contains(const QString &key) const;
    QStringList keys() const;
    std::optional<Value> value(const QString &key) const;
    std::optional<Type> typeOf(const QString &key) const;
    QMap<QString, Value> all() const;

    // Each getter gives a value only when the stored one has that type.
    std::optional<QString> getString(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    // A real, or an integer read as a real (a real setting stored by an older or another writer).
    std::optional<double> getNumber(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setBool(const QString &key, bool value);
    void setStringList(const QString &key, const QStringList &value);
    // A real that is not finite (no JSON text can hold it) is refused: logged, nothing changes.
    void setValue(const QString &key, const Value &value);
    void remove(const QString &key);
    // Replaces the whole content in one change (sync and backup restore).
    void replaceAll(const QMap<QString, Value> &values);

    // Writes pending changes now. False when the file could not be written (the changes stay
    // pending and are written with the next change) or is left as it is for this run.
    bool flush();

    static Type typeOfValue(const Value &value) { return Type(value.index()); }
    // The value in the file's entry form, {"t": type letter, "v": value}, as JSON and as JSON text.
    static OJson entryJson(const Value &value);
    static QByteArray entryText(const Value &value);
    static QChar typeLetter(Type type);
    static std::optional<Type> typeFromLetter(const QString &letter);

signals:
    // One key changed or was removed; an empty key after replaceAll.
    void changed(const QString &key);
    void writeFailed(const QString &reason);

private:
    void load();
    void keepAside(bool move, const QString &reason);
    void scheduleWrite();
    QByteArray serialize() const;

    QString m_filePath;
    QString m_loadProblem;
    mutable QMutex m_mutex;
    QMap<QString, Value> m_values;
    bool m_dirty = false;
    bool m_writeScheduled = false;
    bool m_readOnly = false; // the file is left as it is for this run
};
