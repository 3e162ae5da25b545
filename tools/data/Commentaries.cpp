/*
 * Ranks the writers quoted in a commentary file and draws the portrait picture for a fixed table
 * of writers. The two jobs share no data: the ranking reads JSON, while the drawing goes by
 * CommentaryPortraits. Within the drawing, a writer's index in that table decides both the cell
 * and the colour, so reordering the table moves and recolours portraits.
 */
#include "Commentaries.h"

#include "utils/CommentaryPortraits.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <simdjson.h>
#include <stdexcept>

namespace Commentaries {

QList<QPair<QString, int>> writersByQuotations(const QByteArray &json)
{
    using namespace simdjson;
    // simdjson reads past the end of its input, so the text is copied into a buffer with the
    // padding it requires.
    const padded_string text(json.constData(), size_t(json.size()));
    ondemand::parser parser;
    QHash<QString, int> counts;
    try {
        ondemand::document document = parser.iterate(text);
        for (auto field : document.get_object()) {
            ondemand::value quotations = field.value();
            // On-demand parsing moves forward through the text, so the type is checked before a
            // value is opened; fields that are not arrays are passed over.
            if (quotations.type() != ondemand::json_type::array)
                continue;
            for (ondemand::value quotation : quotations.get_array()) {
                if (quotation.type() != ondemand::json_type::object)
                    continue;
                QString author;
                for (auto member : quotation.get_object()) {
                    ondemand::value value = member.value();
                    if (member.unescaped_key().value() == "author" && value.type() == ondemand::json_type::string) {
                        const std::string_view name = value.get_string();
                        author = QString::fromUtf8(name.data(), qsizetype(name.size()));
                    }
                }
                // Quotations without a string "author" are counted under the empty name. Trimming
                // and lower-casing make "Augustine " and "augustine" one writer.
                ++counts[author.trimmed().toLower()];
            }
        }
    } catch (const simdjson_error &e) {
        throw std::runtime_error(std::string("the commentary file is not an object of verses: ") + e.what());
    }
    QList<QPair<QString, int>> writers;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        writers.append({it.key(), it.value()});
    std::sort(writers.begin(), writers.end(), [](const auto &a, const auto &b) {
        // QHash has no fixed order, so equal counts fall back to the name to give the same list on
        // each run.
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return writers;
}

QRectF avatarSquare(int row, int column)
{
    const double cellWidth = double(CommentaryPortraits::pictureWidth) / CommentaryPortraits::columns;
    // The offset from the cell's top is a share of its width, not its height, because the avatar
    // scales with the width.
    const double cellHeight = double(CommentaryPortraits::pictureHeight) / CommentaryPortraits::rows;
    return QRectF(column * cellWidth, row * cellHeight + cellWidth * 2.64 / 44, cellWidth, cellWidth);
}

QColor writerColour(int index)
{
    // Spreads the hues evenly over the circle: among 12 writers, index 3 gets 90. An index below
    // the table size keeps the hue under 360, as fromHsv requires.
    return QColor::fromHsv(index * 360 / int(CommentaryPortraits::writers.size()), 140, 165);
}

namespace {
// "augustine of hippo" -> "Augustine of Hippo".
QString displayName(const QString &writer)
{
    // Skipping empty parts guarantees that word[0] exists and also collapses repeated spaces. "of"
    // and "the" stay lower case even as the first word.
    QStringList words = writer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        if (word != u"of" && word != u"the")
            word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}
} // namespace

QImage drawPortraits()
{
    QImage picture(CommentaryPortraits::pictureWidth, CommentaryPortraits::pictureHeight, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the background must be painted first.
    picture.fill(QColor(0xf3, 0xee, 0xe4));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont monogram(QStringLiteral("DejaVu Serif"));
    // Pixel sizes keep the lettering independent of the screen's resolution, unlike point sizes.
    monogram.setPixelSize(84);
    monogram.setBold(true);
    QFont caption(QStringLiteral("DejaVu Sans"));
    caption.setPixelSize(22);
    const double cellHeight = double(CommentaryPortraits::pictureHeight) / CommentaryPortraits::rows;
    for (int i = 0; i < int(CommentaryPortraits::writers.size()); ++i) {
        const QString writer = QString::fromUtf8(CommentaryPortraits::writers[size_t(i)].data(),
                                                 qsizetype(CommentaryPortraits::writers[size_t(i)].size()));
        // Fills the cells row by row: with 10 columns, writer 23 would land in row 2, column 3.
        const int row = i / CommentaryPortraits::columns;
        const int column = i % CommentaryPortraits::columns;
        const QRectF square = avatarSquare(row, column);
        painter.setPen(Qt::NoPen);
        painter.setBrush(writerColour(i));
        painter.drawEllipse(square.adjusted(6, 6, -6, -6));
        painter.setPen(Qt::white);
        painter.setFont(monogram);
        painter.drawText(square, Qt::AlignCenter, CommentaryPortraits::initials(writer));
        painter.setPen(QColor(0x3a, 0x33, 0x2a));
        painter.setFont(caption);
        // The caption takes what the cell has left under the square, with 12 pixels free above and
        // below. Longer names wrap within it.
        const QRectF below(square.left() + 8, square.bottom() + 12, square.width() - 16, row * cellHeight + cellHeight - square.bottom() - 24);
        painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, displayName(writer));
    }
    // The painter has to let go of the image before it is returned.
    painter.end();
    return picture;
}

} // namespace Commentaries
