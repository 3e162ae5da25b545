/*
 * Works out the coloured text spans and the mark colour of a verse row. rowSpans() reduces the
 * row's flags to one State, lets spans() build the text and puts the verse number in front;
 * spans() asks RedLetterService which parts are red. Nothing is stored between calls.
 */
#include "widgets/reader/VerseRowLook.h"

#include "services/RedLetterService.h"

#include <QRegularExpression>

namespace {
// A weight of 0 leaves the key out, so the reader of the map keeps its font's own weight.
QVariantMap span(const QString &text, const QColor &colour, int weight = 0)
{
    QVariantMap map{{QStringLiteral("text"), text}, {QStringLiteral("color"), colour}};
    if (weight > 0)
        map.insert(QStringLiteral("weight"), weight);
    return map;
}

// Superscript digits stand out in the marker colour, bold; the rest stays plain.
void appendWithMarkers(QVariantList &spans, const QString &text, const QColor &plain, const QColor &marker)
{
    // Matches one digit at a time: "a¹²b" gives "a" plain, "¹" and "²" as two bold spans, then "b"
    // plain.
    static const QRegularExpression markers(QStringLiteral("([¹²³⁴⁵⁶⁷⁸⁹⁰])"));
    qsizetype from = 0;
    for (auto match = markers.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // Skips the empty piece before a leading digit or between two adjacent ones.
        if (found.capturedStart() > from)
            spans << span(text.mid(from, found.capturedStart() - from), plain);
        spans << span(found.captured(), marker, 700);
        from = found.capturedEnd();
    }
    if (from < text.size())
        spans << span(text.mid(from), plain);
}
} // namespace

QVariantList VerseRowLook::rowSpans(const Verse &verse, const QString &language, bool selected, bool marked,
                                    bool textOnlyMark, bool redLetters, const QColor &text, bool dark,
                                    const QColor &primary, const QColor &mark, const QString &numberPrefix,
                                    const QColor &numberColour)
{
    // Selected wins over marked when both are set.
    QVariantList row = spans(verse, language, selected ? State::Selected : marked ? State::Marked : State::Plain,
                             textOnlyMark, redLetters, {text, redColour(dark), primary, mark});
    if (!numberPrefix.isEmpty())
        row.prepend(span(numberPrefix, numberColour, 800));
    return row;
}

QVariantList VerseRowLook::spans(const Verse &verse, const QString &language, State state, bool textOnlyMark,
                                 bool redLetters, const Colours &colours)
{
    const bool red = redLetters && RedLetterService::isRedLetter(verse, language);
    QVariantList result;
    switch (state) {
    case State::Selected: {
        QVariantMap whole = span(verse.text(), red ? colours.red : colours.text);
        QColor background = colours.primary;
        // The translucent background lies behind the whole verse; the text keeps its red or plain
        // colour.
        background.setAlphaF(0.3f);
        whole.insert(QStringLiteral("background"), background);
        result << whole;
        return result;
    }
    case State::Marked:
        // The mark colour replaces even red under textOnlyMark; otherwise the mark does not touch
        // the text colour.
        result << span(verse.text(), textOnlyMark ? colours.mark : red ? colours.red : colours.text);
        return result;
    case State::Plain:
        break;
    }
    if (!red) {
        appendWithMarkers(result, verse.text(), colours.text, colours.primary);
        return result;
    }
    for (const RedLetterSpan &piece : RedLetterService::getSpans(verse, language)) {
        if (piece.text.isEmpty())
            continue;
        // Superscript digits inside a red piece stay red, since just the other pieces are searched
        // for markers.
        if (piece.isRed)
            result << span(piece.text, colours.red);
        else
            appendWithMarkers(result, piece.text, colours.text, colours.primary);
    }
    return result;
}

QColor VerseRowLook::markColour(const QColor &highlight, const QColor &surface)
{
    if (highlight.alpha() == 0)
        return Qt::transparent;
    // With a highlight channel of 1.0 over a surface channel of 0.5 the result is 0.62 + 0.19 =
    // 0.81. The highlight's own alpha plays no part beyond the zero check above.
    const auto blend = [](double over, double under) { return over * 0.62 + under * 0.38; };
    return QColor::fromRgbF(float(blend(highlight.redF(), surface.redF())), float(blend(highlight.greenF(), surface.greenF())),
                            float(blend(highlight.blueF(), surface.blueF())));
}
