#include "platform/Json.h"
#include "platform/JsonDom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <simdjson.h>
#include <unordered_map>
#include <vector>

namespace {
// The members of an object being built, in order: a key given twice keeps its first place and its
// last value, as with nlohmann's parser. Keys are found through an index once there are a few.
class MemberList
{
public:
    // The place of the key's value, made (null) when the key is new.
    OJson &slot(std::string key)
    {
        constexpr std::size_t indexFrom = 16; // below this a search costs less than an index
        if (!m_indexed && m_members.size() >= indexFrom) {
            for (std::size_t i = 0; i < m_members.size(); ++i)
                m_index.emplace(m_members[i].first, i);
            m_indexed = true;
        }
        if (m_indexed) {
            if (const auto found = m_index.find(key); found != m_index.end())
                return m_members[found->second].second;
            m_index.emplace(key, m_members.size());
        } else {
            for (auto &[existing, value] : m_members)
                if (existing == key)
                    return value;
        }
        return m_members.emplace_back(std::move(key), nullptr).second;
    }
    void reserve(std::size_t members) { m_members.reserve(members); }
    // Moves the members into the object, which never has to grow meanwhile.
    void moveInto(OJson &object)
    {
        auto &members = *object.get_ptr<OJson::object_t *>();
        members.OJson::object_t::Container::reserve(m_members.size());
        for (auto &[key, value] : m_members)
            members.OJson::object_t::Container::emplace_back(std::move(key), std::move(value));
        m_members.clear();
    }

private:
    std::vector<std::pair<std::string, OJson>> m_members;
    std::unordered_map<std::string, std::size_t> m_index;
    bool m_indexed = false;
};

} // namespace

OJson Json::fromElement(simdjson::dom::element element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::ARRAY: {
        OJson array = OJson::array();
        auto &items = *array.get_ptr<OJson::array_t *>();
        const simdjson::dom::array source = element.get_array().value_unsafe();
        items.reserve(source.size());
        for (simdjson::dom::element item : source)
            items.push_back(Json::fromElement(item));
        return array;
    }
    case element_type::OBJECT: {
        const simdjson::dom::object object = element.get_object().value_unsafe();
        MemberList members;
        members.reserve(object.size());
        for (const simdjson::dom::key_value_pair field : object)
            members.slot(std::string(field.key)) = Json::fromElement(field.value);
        OJson result = OJson::object();
        members.moveInto(result);
        return result;
    }
    case element_type::INT64:
        return element.get_int64().value_unsafe();
    case element_type::UINT64:
        return element.get_uint64().value_unsafe();
    case element_type::DOUBLE:
        return element.get_double().value_unsafe();
    case element_type::STRING:
        return std::string(element.get_string().value_unsafe());
    case element_type::BOOL:
        return element.get_bool().value_unsafe();
    case element_type::NULL_VALUE:
        break;
    }
    return nullptr;
}

namespace {

// Builds the value as nlohmann's own parser does, in time that grows with the text alone. The
// parser's own way costs an object of n members n² steps: it searches the member list for every
// key, and its list (whose keys are constant) is copied whole, values and all, each time it grows. A
// hundred thousand stored marks took seconds. Here an open object collects its members in a
// MemberList, and they move into the object when it closes.
class OrderedJsonBuilder final : public nlohmann::json_sax<OJson>
{
public:
    OJson root;
    std::string error;

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t &) override { return add(value); }
    bool string(string_t &value) override { return add(std::move(value)); }
    bool binary(binary_t &value) override { return add(OJson::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(OJson::object()); }
    bool start_array(std::size_t) override { return open(OJson::array()); }
    bool end_array() override
    {
        m_open.pop_back();
        return true;
    }
    bool end_object() override
    {
        m_open.back().members.moveInto(*m_open.back().value);
        m_open.pop_back();
        return true;
    }
    bool key(string_t &key) override
    {
        m_member = &m_open.back().members.slot(std::move(key));
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override
    {
        error = e.what();
        return false;
    }

private:
    struct Open
    {
        OJson *value;       // the object or array being filled
        MemberList members; // an object's members until it closes
    };

    // Puts the value where it goes: the root, the end of the open array, or the member just keyed.
    // Values are only ever added to the innermost open object or array, so the places of the open
    // ones stay where they are.
    OJson *place(OJson value)
    {
        if (m_open.empty()) {
            root = std::move(value);
            return &root;
        }
        OJson &parent = *m_open.back().value;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *m_member = std::move(value);
        return m_member;
    }
    bool add(OJson value)
    {
        place(std::move(value));
        return true;
    }
    bool open(OJson value)
    {
        OJson *placed = place(std::move(value));
        m_open.push_back({placed, {}});
        return true;
    }

    std::vector<Open> m_open;
    OJson *m_member = nullptr;
};
} // namespace

namespace Json {
const char *closingQuote(const char *p, const char *end)
{
    while (const char *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)))) {
        const char *escapes = quote;
        while (escapes > p && escapes[-1] == '\\')
            --escapes;
        if ((quote - escapes) % 2 == 0) // an odd run of backslashes escapes the quote
            return quote;
        p = quote + 1;
    }
    return nullptr;
}

bool nestsTooDeep(const char *begin, const char *end)
{
    int depth = 0;
    for (const char *p = begin; p < end; ++p) {
        const char c = *p;
        if (c == '"') {
            p = closingQuote(p + 1, end);
            if (!p)
                return false;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

static_assert(parsePadding >= qsizetype(simdjson::SIMDJSON_PADDING));

namespace {
// A NUL byte is never part of JSON text (inside a string it must be escaped), but both parsers stop
// at one as at the text's end: what follows it would be let through unread.
bool hasNul(const char *begin, const char *end)
{
    return std::memchr(begin, 0, size_t(end - begin)) != nullptr;
}

bool parseLimited(simdjson::dom::parser &parser, const char *text, size_t size, bool copy, simdjson::dom::element &root)
{
    if (hasNul(text, text + size))
        return false;
    // The parse makes room for a longer text by itself, keeping the depth.
    if (parser.max_depth() != size_t(maxDepth) && parser.allocate(size, size_t(maxDepth)) != simdjson::SUCCESS)
        return false;
    return parser.parse(text, size, copy).get(root) == simdjson::SUCCESS;
}
} // namespace

bool parseWithin(simdjson::dom::parser &parser, const char *text, size_t size, simdjson::dom::element &root)
{
    return parseLimited(parser, text, size, true, root);
}

bool parseWithin(simdjson::dom::parser &parser, const QByteArray &text, simdjson::dom::element &root)
{
    return parseLimited(parser, text.constData(), size_t(text.size()), !hasParsePadding(text), root);
}

QByteArray paddedCopy(QByteArrayView text)
{
    QByteArray copy;
    copy.reserve(text.size() + parsePadding);
    copy.append(text);
    return copy;
}

struct Parser::Buffers
{
    simdjson::dom::parser fast;
};

Parser::Parser() : m_buffers(std::make_unique<Buffers>()) {}
Parser::~Parser() = default;

std::optional<OJson> Parser::parse(QByteArrayView bytes, QString *error)
{
    const char *begin = bytes.data();
    const char *end = begin + bytes.size();
    // simdjson reads large texts many times faster; whatever it refuses (a malformed text, one nested
    // too deep, or an integer too large for 64 bits, which nlohmann reads as a real) goes to nlohmann's
    // parser, whose result and error texts are the reference.
    simdjson::dom::element document;
    if (parseWithin(m_buffers->fast, begin, size_t(bytes.size()), document))
        return Json::fromElement(document);
    if (const void *nul = std::memchr(begin, 0, size_t(bytes.size()))) {
        if (error)
            *error = QStringLiteral("a NUL byte at offset %1").arg(static_cast<const char *>(nul) - begin);
        return std::nullopt;
    }
    if (nestsTooDeep(begin, end)) {
        if (error)
            *error = QStringLiteral("nested deeper than %1 levels").arg(maxDepth);
        return std::nullopt;
    }
    OrderedJsonBuilder builder;
    if (!OJson::sax_parse(begin, end, &builder)) {
        if (error)
            *error = QString::fromStdString(builder.error);
        return std::nullopt;
    }
    return std::move(builder.root);
}

std::optional<OJson> parse(const QByteArray &bytes, QString *error)
{
    return Parser().parse(bytes, error);
}

OJson objectWithRoom(std::size_t members)
{
    OJson object = OJson::object();
    object.get_ptr<OJson::object_t *>()->OJson::object_t::Container::reserve(members);
    return object;
}

void appendMember(OJson &object, std::string key, OJson value)
{
    if (object.is_null())
        object = OJson::object();
    object.get_ptr<OJson::object_t *>()->OJson::object_t::Container::emplace_back(std::move(key), std::move(value));
}

bool isValid(const char *begin, const char *end)
{
    return !hasNul(begin, end) && !nestsTooDeep(begin, end) && OJson::accept(begin, end);
}

QByteArray dump(const OJson &value, int indent)
{
    const std::string text = value.dump(indent, ' ', false, OJson::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void appendQuoted(QByteArray &out, std::string_view utf8)
{
    auto plain = [](unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; };
    // The escaped length first, so that a text of many megabytes (a record key in a backup) is written
    // into room made once, not appended piece by piece.
    qsizetype escaped = 0;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (!plain(u))
            escaped += u == '"' || u == '\\' || u == '\b' || u == '\f' || u == '\n' || u == '\r' || u == '\t' ? 1 : 5;
    }
    const qsizetype start = out.size();
    out.resize(start + qsizetype(utf8.size()) + escaped + 2);
    char *to = out.data() + start;
    *to++ = '"';
    if (escaped == 0) {
        std::memcpy(to, utf8.data(), utf8.size());
        to += utf8.size();
    } else {
        for (const char c : utf8)
            to = writeEscaped(static_cast<unsigned char>(c), to);
    }
    *to = '"';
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

std::optional<QStringList> onlyStringsOf(const OJson &value)
{
    if (!value.is_array())
        return std::nullopt;
    QStringList list;
    list.reserve(qsizetype(value.size()));
    for (const auto &entry : value) {
        if (!entry.is_string())
            return std::nullopt;
        list.append(toQ(entry.get_ref<const std::string &>()));
    }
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
