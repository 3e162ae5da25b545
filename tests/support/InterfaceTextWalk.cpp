#include "InterfaceTextWalk.h"

#include "l10n/AppMessages.h"

#include <QQuickItem>
#include <QRegularExpression>

namespace testsupport {
namespace {

// A text of the table as a pattern: its placeholders match any value; with `numbers`, a count's
// placeholder (@count, @day, @total) matches digits only (Arabic or Ge'ez), so that a title of the data
// ("ሦስት ቀናት") is not taken for a count of the interface ("@count ቀናት").
QRegularExpression patternOf(const QString &text, bool numbers = false)
{
    static const QRegularExpression placeholder(QStringLiteral("@[a-z]+"));
    static const QStringList counts{QStringLiteral("@count"), QStringLiteral("@day"), QStringLiteral("@total")};
    QString pattern;
    qsizetype from = 0;
    for (const auto &match : placeholder.globalMatch(text)) {
        const bool count = numbers && counts.contains(match.captured());
        pattern += QRegularExpression::escape(text.mid(from, match.capturedStart() - from))
                   + (count ? QStringLiteral("[0-9\\x{1369}-\\x{137C}]+") : QStringLiteral(".+"));
        from = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(text.mid(from));
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern), QRegularExpression::DotMatchesEverythingOption);
}

struct Patterns
{
    QSet<QString> keys;
    QList<QRegularExpression> english;    // of the keys with an Amharic text
    QList<QRegularExpression> oneForm;    // of the keys in one form for both languages
    QList<QRegularExpression> amharic;    // the Amharic texts of the keys that have one
};

const Patterns &patterns()
{
    static const Patterns all = [] {
        Patterns out;
        const auto english = AppMessages::keys().value(QStringLiteral("en"));
        const auto amharic = AppMessages::keys().value(QStringLiteral("am"));
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            out.keys.insert(it.key());
            if (AppMessages::isEnglishByDesign(it.key()) || amharic.value(it.key()) == it.value())
                out.oneForm.append(patternOf(it.value()));
            else {
                out.english.append(patternOf(it.value()));
                static const QRegularExpression ethiopic(QStringLiteral("[\\x{1200}-\\x{137F}]"));
                if (amharic.value(it.key()).contains(ethiopic))
                    out.amharic.append(patternOf(amharic.value(it.key()), true));
            }
        }
        return out;
    }();
    return all;
}

bool matchesAny(const QString &text, const QList<QRegularExpression> &list)
{
    return std::any_of(list.cbegin(), list.cend(), [&text](const QRegularExpression &re) { return re.match(text).hasMatch(); });
}

// Every shown text at or below the item that `belongsOut` picks, with its item's object name.
template<typename Predicate>
void walk(QQuickItem *item, QStringList &out, const Predicate &belongsOut, const QString &skipped = QString())
{
    if (!item->isVisible() || (!skipped.isEmpty() && item->objectName() == skipped))
        return;
    for (const char *property : {"text", "placeholderText"}) {
        const QVariant value = item->property(property);
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString().trimmed();
        if (!text.isEmpty() && belongsOut(text))
            out.append(item->objectName() + QStringLiteral(": ") + text);
    }
    for (QQuickItem *child : item->childItems())
        walk(child, out, belongsOut, skipped);
}

} // namespace

QStringList foreignInterfaceTexts(QQuickItem *root)
{
    QStringList out;
    if (root) {
        const Patterns &known = patterns();
        walk(root, out, [&known](const QString &text) {
            return known.keys.contains(text) || (matchesAny(text, known.english) && !matchesAny(text, known.oneForm));
        });
    }
    return out;
}

QStringList amharicInterfaceTexts(QQuickItem *root)
{
    QStringList out;
    if (root) {
        const Patterns &known = patterns();
        walk(root, out, [&known](const QString &text) { return matchesAny(text, known.amharic); }, QStringLiteral("bottomNavigationBar"));
    }
    return out;
}

} // namespace testsupport
