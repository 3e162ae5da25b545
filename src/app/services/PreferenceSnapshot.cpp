#include "services/PreferenceSnapshot.h"

#include "platform/JsonDom.h"

#include <openssl/evp.h>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

[[noreturn]] void doesNotFit(const QString &key, const QString &kind)
{
    throw AppError(QStringLiteral("the value of \"%1\" does not fit its kind \"%2\"").arg(key, kind));
}

// A finite real, or nothing.
std::optional<double> finiteNumber(const OJson &v)
{
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// A whole number: an integer in range, or a finite real in range truncated toward zero.
std::optional<qint64> wholeNumber(const OJson &v)
{
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_unsigned()) {
        const quint64 u = v.get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    const std::optional<double> d = finiteNumber(v);
    // 2^63 is the first real beyond the range; every real below it truncates into it.
    if (!d || *d >= 9223372036854775808.0 || *d < -9223372036854775808.0)
        return std::nullopt;
    return qint64(std::trunc(*d));
}

// The character at p, not ASCII, in UTF-8; p moves past a surrogate pair's first half. A lone surrogate
// is written as U+FFFD.
char *writeUtf8(const char16_t *&p, const char16_t *end, char *out)
{
    const char32_t c = *p;
    if (c < 0x800) {
        *out++ = char(0xc0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3f));
    } else if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
        const char32_t u = QChar::surrogateToUcs4(char16_t(c), *++p);
        *out++ = char(0xf0 | (u >> 18));
        *out++ = char(0x80 | ((u >> 12) & 0x3f));
        *out++ = char(0x80 | ((u >> 6) & 0x3f));
        *out++ = char(0x80 | (u & 0x3f));
    } else {
        const char32_t u = QChar::isSurrogate(c) ? 0xfffd : c;
        *out++ = char(0xe0 | (u >> 12));
        *out++ = char(0x80 | ((u >> 6) & 0x3f));
        *out++ = char(0x80 | (u & 0x3f));
    }
    return out;
}

// The text in UTF-8 as the snapshot writes it (QString::toUtf8 writes a lone surrogate otherwise).
QByteArray utf8Of(const QString &text)
{
    QByteArray utf8(text.size() * 3, Qt::Uninitialized);
    char *out = utf8.data();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = p + text.size();
    for (; p < end; ++p)
        out = *p < 0x80 ? (*out = char(*p), out + 1) : writeUtf8(p, end, out);
    utf8.truncate(out - utf8.data());
    utf8.squeeze(); // the room for three bytes a unit given back
    return utf8;
}

// Compact JSON, written by hand: it runs over every stored record. With a sink, the text goes to it
// whenever a few hundred kilobytes have gathered, so that a hash over a large store never holds the
// whole text (and what is written stays in the processor's cache until it is hashed).
class CompactWriter
{
public:
    using Sink = std::function<void(QByteArrayView)>;

    CompactWriter() { m_out.reserve(64 * 1024); }
    explicit CompactWriter(QByteArray out) : m_out(std::move(out)) { m_out.reserve(m_out.size() + 64 * 1024); }
    explicit CompactWriter(Sink sink) : m_sink(std::move(sink)) { m_out.reserve(sinkBytes + 6 * sliceUnits + 64); }

    // The text as a JSON string in UTF-8, encoded and escaped in one pass: most of a store is text, and
    // this runs over all of it (a lone surrogate is written as U+FFFD). A long text goes in slices, a
    // surrogate pair never split between two.
    void text(const QString &value)
    {
        m_out.append('"');
        const char16_t *p = reinterpret_cast<const char16_t *>(value.constData());
        const char16_t *const end = p + value.size();
        while (p < end) {
            const char16_t *sliceEnd = end - p > sliceUnits ? p + sliceUnits : end;
            if (sliceEnd < end && QChar::isHighSurrogate(sliceEnd[-1]))
                ++sliceEnd;
            textSlice(p, sliceEnd);
            p = sliceEnd;
            spillWhenFull();
        }
        m_out.append('"');
    }

    // A text in UTF-8, which must be valid, as a JSON string: the bytes as they are, escaped where
    // text(QString) escapes them, so that both write the same text.
    void utf8Text(QByteArrayView utf8)
    {
        m_out.append('"');
        for (qsizetype at = 0; at < utf8.size(); at += sliceUnits) {
            utf8Slice(utf8.sliced(at, std::min(sliceUnits, utf8.size() - at)));
            spillWhenFull();
        }
        m_out.append('"');
    }

    void value(const PreferenceSnapshot::Held &value)
    {
        std::visit(
            [this](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, PreferenceSnapshot::Text>) {
                    utf8Text(v.utf8);
                } else if constexpr (std::is_same_v<T, qint64>) {
                    m_out.append(QByteArray::number(v));
                } else if constexpr (std::is_same_v<T, double>) {
                    real(v);
                } else if constexpr (std::is_same_v<T, bool>) {
                    m_out.append(v ? "true" : "false");
                } else {
                    m_out.append('[');
                    for (qsizetype i = 0; i < v.size(); ++i) {
                        if (i > 0)
                            m_out.append(',');
                        text(v[i]);
                    }
                    m_out.append(']');
                }
            },
            value);
    }

    void raw(const char *text) { m_out.append(text); }
    void raw(char c) { m_out.append(c); }
    const QByteArray &bytes() const { return m_out; }
    QByteArray take() { return std::move(m_out); }

    // What is still gathered goes to the sink.
    void spill()
    {
        if (m_sink && !m_out.isEmpty()) {
            m_sink(m_out);
            m_out.truncate(0); // the room stays
        }
    }

private:
    static constexpr qsizetype sliceUnits = 64 * 1024;
    static constexpr qsizetype sinkBytes = 256 * 1024;

    void spillWhenFull()
    {
        if (m_out.size() >= sinkBytes)
            spill();
    }

    void textSlice(const char16_t *p, const char16_t *const end)
    {
        const qsizetype start = m_out.size();
        m_out.resize(start + (end - p) * 6); // the longest form of one UTF-16 unit is "\\u001f"
        char *out = m_out.data() + start;
        for (; p < end; ++p) {
            const char32_t c = *p;
            out = c < 0x80 ? Json::writeEscaped(uchar(c), out) : writeUtf8(p, end, out);
        }
        m_out.truncate(out - m_out.data());
    }

    // No byte of a longer UTF-8 sequence is ever escaped, so a slice may end anywhere.
    void utf8Slice(QByteArrayView utf8)
    {
        const qsizetype start = m_out.size();
        m_out.resize(start + utf8.size() * 6);
        char *out = m_out.data() + start;
        for (const char byte : utf8)
            out = Json::writeEscaped(static_cast<unsigned char>(byte), out);
        m_out.truncate(out - m_out.data());
    }

    void real(double d)
    {
        char buffer[32];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, d);
        const std::string_view written(buffer, error == std::errc() ? size_t(end - buffer) : 0);
        m_out.append(written.data(), qsizetype(written.size()));
        if (written.find_first_of(".eEn") == std::string_view::npos) // "nan"/"inf" never get here
            m_out.append(".0");
    }

    QByteArray m_out;
    Sink m_sink;
};

} // namespace

PreferenceSnapshot::Held PreferenceSnapshot::held(Value value)
{
    return std::visit(
        [](auto &&v) -> Held {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, QString>)
                return Text{utf8Of(v)};
            else
                return std::move(v);
        },
        std::move(value));
}

PreferenceSnapshot::Value PreferenceSnapshot::valueOf(const Held &held)
{
    return std::visit(
        [](const auto &v) -> Value {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Text>)
                return Json::toQ(std::string_view(v.utf8.constData(), size_t(v.utf8.size())));
            else
                return v;
        },
        held);
}

void PreferenceSnapshot::setHeld(const QString &key, Held value)
{
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        m_entries[size_t(*found)].held = std::move(value);
        return;
    }
    m_index.insert(key, qsizetype(m_entries.size()));
    m_entries.push_back({key, std::move(value)});
}

const PreferenceSnapshot::Held *PreferenceSnapshot::find(const QString &key) const
{
    const auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? nullptr : &m_entries[size_t(*found)].held;
}

std::optional<PreferenceSnapshot::Value> PreferenceSnapshot::value(const QString &key) const
{
    const Held *held = find(key);
    return held ? std::optional<Value>(valueOf(*held)) : std::nullopt;
}

bool PreferenceSnapshot::sameEntriesAs(const PreferenceSnapshot &other) const
{
    // Reals alike to the bit: 0.0 and -0.0 are equal numbers but different texts.
    auto same = [](const Held &a, const Held &b) {
        const double *x = std::get_if<double>(&a);
        const double *y = std::get_if<double>(&b);
        return x && y ? std::bit_cast<quint64>(*x) == std::bit_cast<quint64>(*y) : a == b;
    };
    return size() == other.size() && std::all_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry &entry) {
               const Held *value = other.find(entry.key);
               return value && same(*value, entry.held);
           });
}

QStringList PreferenceSnapshot::keys() const
{
    QStringList keys;
    keys.reserve(size());
    for (const Entry &entry : m_entries)
        keys.append(entry.key);
    return keys;
}

OJson PreferenceSnapshot::toJson() const
{
    OJson object = Json::objectWithRoom(m_entries.size());
    for (const Entry &entry : m_entries) // keys are distinct: no search for each
        Json::appendMember(object, Json::toStd(entry.key), PreferenceStore::entryJson(entry.value()));
    return object;
}

namespace {
void writeSnapshotEntry(CompactWriter &out, const QString &key, const PreferenceSnapshot::Held &value)
{
    out.text(key);
    out.raw(":{\"t\":\"");
    out.raw(char(PreferenceStore::typeLetter(PreferenceStore::Type(value.index())).unicode()));
    out.raw("\",\"v\":");
    out.value(value);
    out.raw('}');
}
} // namespace

QByteArray PreferenceSnapshot::toJsonText() const
{
    QByteArray out;
    appendJsonText(out);
    return out;
}

namespace {
void writeSnapshotEntries(CompactWriter &writer, const std::vector<PreferenceSnapshot::Entry> &entries)
{
    writer.raw('{');
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            writer.raw(',');
        writeSnapshotEntry(writer, entries[i].key, entries[i].held);
    }
    writer.raw('}');
}
} // namespace

void PreferenceSnapshot::appendJsonText(QByteArray &out) const
{
    CompactWriter writer(std::move(out));
    writeSnapshotEntries(writer, m_entries);
    out = writer.take();
}

void PreferenceSnapshot::writeJsonText(const TextSink &write) const
{
    CompactWriter writer(write);
    writeSnapshotEntries(writer, m_entries);
    writer.spill();
}

PreferenceSnapshot PreferenceSnapshot::fromElement(const simdjson::dom::element &data, const std::function<bool(const QString &)> &skip)
{
    PreferenceSnapshot snapshot;
    readElement(
        data, skip,
        [&snapshot](const QString &key, std::string_view text) {
            // With the room a parse needs after it: a record text is parsed where it lies.
            snapshot.setHeld(key, Text{Json::paddedCopy(QByteArrayView(text.data(), qsizetype(text.size())))});
        },
        [&snapshot](const QString &key, Value value) { snapshot.set(key, std::move(value)); });
    return snapshot;
}

void PreferenceSnapshot::readElement(const simdjson::dom::element &data, const std::function<bool(const QString &)> &skip,
                                     const TextReader &readText, const ValueReader &readValue)
{
    simdjson::dom::object object;
    if (data.get_object().get(object) != simdjson::SUCCESS)
        throw AppError(QStringLiteral("the snapshot is not a JSON object"));
    for (const simdjson::dom::key_value_pair field : object) {
        const QString key = Json::toQ(field.key);
        if (skip(key))
            continue;
        // A text, plain or as {"t": "s", "v": text}, is taken as it is; any other entry is read as
        // fromJson reads it.
        std::string_view text;
        bool isText = field.value.get_string().get(text) == simdjson::SUCCESS;
        if (simdjson::dom::object entry; !isText && field.value.get_object().get(entry) == simdjson::SUCCESS) {
            std::optional<simdjson::dom::element> t;
            std::optional<simdjson::dom::element> v;
            for (const simdjson::dom::key_value_pair member : entry) { // the last of a name given twice
                if (member.key == "t")
                    t = member.value;
                else if (member.key == "v")
                    v = member.value;
            }
            std::string_view letter;
            isText = t && v && t->get_string().get(letter) == simdjson::SUCCESS && letter == "s"
                && v->get_string().get(text) == simdjson::SUCCESS;
        }
        if (isText) {
            readText(key, text);
            continue;
        }
        bool skipped = false;
        Value value = readEntry(key, Json::fromElement(field.value), &skipped);
        if (!skipped)
            readValue(key, std::move(value));
    }
}

PreferenceSnapshot::Value PreferenceSnapshot::readEntry(const QString &key, const OJson &entry, bool *skipped)
{
    *skipped = false;
    if (entry.is_object() && entry.contains("t") && entry.contains("v")) {
        const OJson &t = entry["t"];
        const OJson &v = entry["v"];
        const std::optional<PreferenceStore::Type> type =
            t.is_string() ? PreferenceStore::typeFromLetter(Json::toQ(t.get_ref<const std::string &>())) : std::nullopt;
        if (!type)
            throw AppError(QStringLiteral("the value of \"%1\" has an unknown kind %2").arg(key, Json::toQ(Json::dump(t).toStdString())));
        const QString letter = PreferenceStore::typeLetter(*type);
        switch (*type) {
        case PreferenceStore::Type::Text:
            if (!v.is_string())
                doesNotFit(key, letter);
            return Json::toQ(v.get_ref<const std::string &>());
        case PreferenceStore::Type::Integer:
            if (const auto n = wholeNumber(v))
                return *n;
            doesNotFit(key, letter);
        case PreferenceStore::Type::Real:
            if (const auto d = finiteNumber(v))
                return *d;
            doesNotFit(key, letter);
        case PreferenceStore::Type::Boolean:
            if (!v.is_boolean())
                doesNotFit(key, letter);
            return v.get<bool>();
        case PreferenceStore::Type::TextList:
            if (auto list = Json::onlyStringsOf(v))
                return *list;
            doesNotFit(key, letter);
        }
    }
    // A plain value, by its own kind.
    if (entry.is_string())
        return Json::toQ(entry.get_ref<const std::string &>());
    if (entry.is_boolean())
        return entry.get<bool>();
    if (entry.is_number_integer() || entry.is_number_unsigned()) {
        if (const auto n = wholeNumber(entry))
            return *n;
        doesNotFit(key, QStringLiteral("i"));
    }
    if (entry.is_number_float()) {
        if (const auto d = finiteNumber(entry))
            return *d;
        doesNotFit(key, QStringLiteral("d"));
    }
    if (entry.is_array()) {
        if (auto list = Json::onlyStringsOf(entry))
            return *list;
        doesNotFit(key, QStringLiteral("l"));
    }
    *skipped = true;
    return {};
}

QString PreferenceSnapshot::hash() const
{
    std::vector<size_t> order(m_entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(),
              [this](size_t a, size_t b) { return m_entries[a].key < m_entries[b].key; });
    Hasher hasher;
    for (const size_t i : order)
        hasher.add(m_entries[i].key, m_entries[i].held);
    return hasher.finish();
}

struct PreferenceSnapshot::Hasher::State
{
    explicit State(TextSink copy) : copy(std::move(copy)) {}
    TextSink copy;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    CompactWriter out{[this](QByteArrayView bytes) {
        EVP_DigestUpdate(context.get(), bytes.data(), size_t(bytes.size()));
        if (copy)
            copy(bytes);
    }};
    bool first = true;
};

PreferenceSnapshot::Hasher::Hasher(TextSink copy) : m_state(std::make_unique<State>(std::move(copy)))
{
    EVP_DigestInit_ex(m_state->context.get(), EVP_sha256(), nullptr);
    m_state->out.raw('{');
}

PreferenceSnapshot::Hasher::~Hasher() = default;

void PreferenceSnapshot::Hasher::add(const QString &key, const Held &value)
{
    if (!m_state->first)
        m_state->out.raw(',');
    m_state->first = false;
    writeSnapshotEntry(m_state->out, key, value);
}

QString PreferenceSnapshot::Hasher::finish()
{
    m_state->out.raw('}');
    m_state->out.spill();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_state->context.get(), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}
