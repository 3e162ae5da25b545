#pragma once
// JSON conventions: nlohmann::ordered_json keeps the order of keys, which is data in the version text
// and in several stores. The lenient readers take what outside data offers: a member of another kind
// is either taken in its text form or skipped, as the caller chooses.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

using OJson = nlohmann::ordered_json;

namespace Json {
inline std::string toStd(const QString &s) { return s.toStdString(); }
inline QString toQ(const std::string &s) { return QString::fromStdString(s); }

// Parses UTF-8 JSON text; on failure returns nothing and, when asked, a readable reason.
std::optional<OJson> parse(const QByteArray &bytes, QString *error = nullptr);
QByteArray dump(const OJson &value, int indent = -1);

// The value as text: a string as it is, a number or boolean in its JSON text form; null gives nothing,
// an object or array gives its JSON text.
std::optional<QString> textOf(const OJson &value);
// A string only; anything else gives nothing.
std::optional<QString> stringOf(const OJson &value);
// A whole number: an integer, or a real with no fraction. Text is read only when acceptText is set.
std::optional<qint64> intOf(const OJson &value, bool acceptText = false);
std::optional<double> numberOf(const OJson &value, bool acceptText = false);
std::optional<bool> boolOf(const OJson &value);
// A list of strings: a JSON array whose string entries are kept (others skipped).
std::optional<QStringList> stringListOf(const OJson &value);

// Members of an object; a missing member, or a value that is not an object, gives nothing.
const OJson *member(const OJson &object, const char *key);
std::optional<QString> textMember(const OJson &object, const char *key);
std::optional<QString> stringMember(const OJson &object, const char *key);
std::optional<qint64> intMember(const OJson &object, const char *key, bool acceptText = false);
std::optional<double> numberMember(const OJson &object, const char *key, bool acceptText = false);
std::optional<bool> boolMember(const OJson &object, const char *key);

OJson fromStringList(const QStringList &list);
} // namespace Json
