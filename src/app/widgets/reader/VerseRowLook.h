#pragma once
// What a verse row draws, apart from the drawing: its text spans (selected, marked, red letters,
// superscript markers) and its colours. In QML: the singleton VerseRowLook.

#include "models/Verse.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class VerseRowLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    enum class State { Plain, Selected, Marked };
    struct Colours
    {
        QColor text;
        QColor red;     // of a red-letter verse
        QColor primary; // superscript markers, selection background
        QColor mark;    // of the textOnly look
    };

    // The spans of the verse text (maps of "text", "color", "weight", "background"): one span in one
    // colour when selected or marked, else red-letter runs and superscript digits in the primary colour.
    static QVariantList spans(const Verse &verse, const QString &language, State state, bool textOnlyMark,
                              bool redLetters, const Colours &colours);
    static QColor redColour(bool dark) { return dark ? QColor(0xFF, 0x52, 0x52) : QColor(0xB7, 0x1C, 0x1C); }
    // The mark colour at 62 % over the surface, opaque; transparent when not marked.
    static QColor markColour(const QColor &highlight, const QColor &surface);

    // A row's spans, after its number in bold when numberPrefix is not empty (beside a drop cap).
    Q_INVOKABLE static QVariantList rowSpans(const Verse &verse, const QString &language, bool selected, bool marked,
                                             bool textOnlyMark, bool redLetters, const QColor &text, bool dark,
                                             const QColor &primary, const QColor &mark, const QString &numberPrefix,
                                             const QColor &numberColour);
    Q_INVOKABLE static QColor rowMarkColour(const QColor &highlight, const QColor &surface) { return markColour(highlight, surface); }
};
