#pragma once
// The commentary file and the writers' portrait picture. The file comes unpacked as it is; the picture
// is drawn here, since no portraits can be had: one monogram per writer of the portrait table
// (utils/CommentaryPortraits.h), the writer's initials on a disc of the writer's colour, in the square
// of the cell that the views' 44-pixel avatar shows, with the name below it.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

namespace Commentaries {

// The writers of a commentary file (an object of verse keys to arrays of quotations) with their number
// of quotations, by the "author" trimmed and lower-cased; most quoted first, ties in code-unit order.
// Throws std::runtime_error when the text is not such an object.
QList<QPair<QString, int>> writersByQuotations(const QByteArray &json);

// The square of a cell that the avatar shows: the cell's width, 13.74 pixels below the cell's top
// (the avatar's 2.64 of 44 logical pixels, scaled to the picture).
QRectF avatarSquare(int row, int column);
// The disc colour of the writer at the index of the portrait table.
QColor writerColour(int index);

// The portrait picture (CommentaryPortraits::pictureWidth x pictureHeight). Needs a QGuiApplication.
QImage drawPortraits();

} // namespace Commentaries
