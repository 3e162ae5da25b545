#pragma once
// JSON conventions: nlohmann::ordered_json keeps the order of keys, which is data in the version text
// and in several stores. The lenient readers take what outside data offers: a member of another kind
// is either taken in its text form or skipped, as the caller chooses.
//
// Every parse of stored or outside text has a nesting limit: ordered_json copies an object's earlier
// members recursively when its member list grows, so a value nested tens of thousands deep would
// overflow the stack. Text nested deeper than maxDepth fails like any other malformed text.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string_view>

using OJson = nlohmann::ordered_json;

namespace simdjson::dom {
class parser;
class element;
} // namespace simdjson::dom

namespace Json {
inline std::string toStd(const QString &s) { return s.toStdString(); }
// UTF-8 text, from nlohmann (std::string) or simdjson (std::string_view). A QString read from UTF-8
// has room for as many UTF-16 units as the text has bytes, three times what Amharic needs; room a
// text leaves largely unused is given back, or the records read at a start would hold it. (Copied to a
// block of its size: shrunk in place, each would leave a small hole that nothing fills.)
inline QString toQ(std::string_view s)
{
    const QString text = QString::fromUtf8(s.data(), qsizetype(s.size()));
    if (text.capacity() - text.size() > 8 + text.size() / 4)
        return QString(text.constData(), text.size());
    return text;
}

inline constexpr int maxDepth = 256;

// The quote that ends the JSON string whose text begins at p (just after its opening quote), an
// escaped quote passed over; nullptr when none does before end.
const char *closingQuote(const char *p, const char *end);
// Whether arrays and objects nest deeper than maxDepth anywhere in the text (strings are skipped).
// For valid JSON this is its exact depth; for broken JSON, up to the first error a parser stops at.
bool nestsTooDeep(const char *begin, const char *end);
// simdjson's parse of the text with the same limit (no separate pass over a text of many megabytes):
// false when it does not read it, also when nested deeper than maxDepth. The text is copied first,
// unless it is a QByteArray with parsePadding bytes of room after its end: then it is read where it lies.
bool parseWithin(simdjson::dom::parser &parser, const char *text, size_t size, simdjson::dom::element &root);
bool parseWithin(simdjson::dom::parser &parser, const QByteArray &text, simdjson::dom::element &root);
inline constexpr qsizetype parsePadding = 64;
inline bool hasParsePadding(const QByteArray &text) { return text.capacity() - text.size() >= parsePadding; }
// A copy of the text with that room.
QByteArray paddedCopy(QByteArrayView text);

// Parses UTF-8 JSON text; on failure (also when nested too deep) returns nothing and, when asked, a
// readable reason. Time grows with the text's length alone, however many members an object has.
std::optional<OJson> parse(const QByteArray &bytes, QString *error = nullptr);
// parse for many texts one after the other (the members of a record), keeping its buffers between them.
class Parser
{
public:
    Parser();
    ~Parser();
    std::optional<OJson> parse(QByteArrayView bytes, QString *error = nullptr);

private:
    struct Buffers;
    std::unique_ptr<Buffers> m_buffers;
};
// Adds a member at the end of an object (a null value becomes an object) without looking for the
// key: for keys known to be distinct, such as a map's, where setting them one by one would search
// the growing member list each time.
void appendMember(OJson &object, std::string key, OJson value);
// An empty object with room for that many members, which then never need to be copied as it grows
// (its member list copies its members whole when it grows: their keys are constant).
OJson objectWithRoom(std::size_t members);
// Whether the text is JSON within the nesting limit, without building it.
bool isValid(const char *begin, const char *end);
QByteArray dump(const OJson &value, int indent = -1);
// Appends the UTF-8 text as a JSON string literal, escaped as dump escapes it.
void appendQuoted(QByteArray &out, std::string_view utf8);
// One ASCII character as a JSON string holds it, written at `to` (at most six bytes): where it ends.
inline char *writeEscaped(unsigned char c, char *to)
{
    if (c >= 0x20 && c != '"' && c != '\\') {
        *to++ = char(c);
        return to;
    }
    *to++ = '\\';
    switch (c) {
    case '"': *to++ = '"'; break;
    case '\\': *to++ = '\\'; break;
    case '\b': *to++ = 'b'; break;
    case '\f': *to++ = 'f'; break;
    case '\n': *to++ = 'n'; break;
    case '\r': *to++ = 'r'; break;
    case '\t': *to++ = 't'; break;
    default:
        static constexpr char hex[] = "0123456789abcdef";
        *to++ = 'u';
        *to++ = '0';
        *to++ = '0';
        *to++ = hex[c >> 4];
        *to++ = hex[c & 0xf];
    }
    return to;
}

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
// A list of strings only: an array with anything but strings gives nothing.
std::optional<QStringList> onlyStringsOf(const OJson &value);

// Members of an object; a missing member, or a value that is not an object, gives nothing.
const OJson *member(const OJson &object, const char *key);
std::optional<QString> textMember(const OJson &object, const char *key);
std::optional<QString> stringMember(const OJson &object, const char *key);
std::optional<qint64> intMember(const OJson &object, const char *key, bool acceptText = false);
std::optional<double> numberMember(const OJson &object, const char *key, bool acceptText = false);
std::optional<bool> boolMember(const OJson &object, const char *key);

OJson fromStringList(const QStringList &list);
} // namespace Json
