#include "InterfaceTextWalk.h"

#include "l10n/AppMessages.h"

#include <QQuickItem>
#include <QRegularExpression>

namespace testsupport {
namespace {

// A text of the table as a pattern: its placeholders match any value.
QRegularExpression patternOf(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("@[a-z]+"));
    QString pattern;
    qsizetype from = 0;
    for (const auto &match : placeholder.globalMatch(text)) {
        pattern += QRegularExpression::escape(text.mid(from, match.capturedStart() - from)) + QStringLiteral(".+");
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
            else
                out.english.append(patternOf(it.value()));
        }
        return out;
    }();
    return all;
}

bool matchesAny(const QString &text, const QList<QRegularExpression> &list)
{
    return std::any_of(list.cbegin(), list.cend(), [&text](const QRegularExpression &re) { return re.match(text).hasMatch(); });
}

void walk(QQuickItem *item, QStringList &out)
{
    if (!item->isVisible())
        return;
    for (const char *property : {"text", "placeholderText"}) {
        const QVariant value = item->property(property);
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            continue;
        const Patterns &known = patterns();
        if (known.keys.contains(text) || (matchesAny(text, known.english) && !matchesAny(text, known.oneForm)))
            out.append(item->objectName() + QStringLiteral(": ") + text);
    }
    for (QQuickItem *child : item->childItems())
        walk(child, out);
}

} // namespace

QStringList foreignInterfaceTexts(QQuickItem *root)
{
    QStringList out;
    if (root)
        walk(root, out);
    return out;
}

} // namespace testsupport
