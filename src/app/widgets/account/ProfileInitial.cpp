/*
 * Cuts the first grapheme off the trimmed name and upper-cases only that piece, which can lengthen
 * it: "ßa" gives "SS".
 */
#include "widgets/account/ProfileInitial.h"

#include <QTextBoundaryFinder>

QString ProfileInitial::of(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    // toNextBoundary gives -1 when it finds no boundary; the whole trimmed name is then used.
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}
