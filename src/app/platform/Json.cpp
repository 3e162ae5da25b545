#include "platform/Json.h"

#include <cmath>

namespace Json {
bool nestsTooDeep(const char *begin, const char *end)
{
    int depth = 0;
    bool inString = false;
    for (const char *p = begin; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\')
                ++p; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::optional<OJson> parse(const QByteArray &bytes, QString *error)
{
    if (nestsTooDeep(bytes.constData(), bytes.constData() + bytes.size())) {
        if (error)
            *error = QStringLiteral("nested deeper than %1 levels").arg(maxDepth);
        return std::nullopt;
    }
    try {
        return OJson::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const OJson::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

bool isValid(const char *begin, const char *end)
{
    return !nestsTooDeep(begin, end) && OJson::accept(begin, end);
}

QByteArray dump(const OJson &value, int indent)
{
    const std::string text = value.dump(indent, ' ', false, OJson::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void appendQuoted(QByteArray &out, std::string_view utf8)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    // Runs of characters that need no escape are copied whole.
    const char *run = utf8.data();
    const char *const end = run + utf8.size();
    for (const char *p = run; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            out.append("\\u00");
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xf]);
        }
    }
    out.append(run, end - run);
    out.append('"');
}

std::optional<QString> textOf(const OJson &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return toQ(value.get_ref<const std::string &>());
    return QString::fromUtf8(dump(value));
}

std::optional<QString> stringOf(const OJson &value)
{
    if (!value.is_string())
        return std::nullopt;
    return toQ(value.get_ref<const std::string &>());
}

std::optional<qint64> intOf(const OJson &value, bool acceptText)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_unsigned())
        return qint64(value.get<quint64>());
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.2e18)
            return qint64(d);
        return std::nullopt;
    }
    if (acceptText && value.is_string()) {
        bool ok = false;
        const qint64 n = toQ(value.get_ref<const std::string &>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

std::optional<double> numberOf(const OJson &value, bool acceptText)
{
    if (value.is_number())
        return value.get<double>();
    if (acceptText && value.is_string()) {
        bool ok = false;
        const double d = toQ(value.get_ref<const std::string &>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<bool> boolOf(const OJson &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    return std::nullopt;
}

std::optional<QStringList> stringListOf(const OJson &value)
{
    if (!value.is_array())
        return std::nullopt;
    QStringList list;
    for (const auto &entry : value)
        if (entry.is_string())
            list.append(toQ(entry.get_ref<const std::string &>()));
    return list;
}

const OJson *member(const OJson &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> textMember(const OJson &object, const char *key)
{
    const OJson *m = member(object, key);
    return m ? textOf(*m) : std::nullopt;
}

std::optional<QString> stringMember(const OJson &object, const char *key)
{
    const OJson *m = member(object, key);
    return m ? stringOf(*m) : std::nullopt;
}

std::optional<qint64> intMember(const OJson &object, const char *key, bool acceptText)
{
    const OJson *m = member(object, key);
    return m ? intOf(*m, acceptText) : std::nullopt;
}

std::optional<double> numberMember(const OJson &object, const char *key, bool acceptText)
{
    const OJson *m = member(object, key);
    return m ? numberOf(*m, acceptText) : std::nullopt;
}

std::optional<bool> boolMember(const OJson &object, const char *key)
{
    const OJson *m = member(object, key);
    return m ? boolOf(*m) : std::nullopt;
}

OJson fromStringList(const QStringList &list)
{
    OJson array = OJson::array();
    for (const QString &s : list)
        array.push_back(toStd(s));
    return array;
}
} // namespace Json
