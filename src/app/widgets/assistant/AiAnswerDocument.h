#pragma once
// Fills the document of a read-only TextEdit with an assistant answer as AiAnswerFormat reads it:
// headings in weight 800 and the heading colour (5 px above, 2 below), list items with their marker
// in weight 700 in a 23 px hanging column, paragraphs, bold runs in weight 800, an 8 px gap for each
// empty line and 3 px after items and paragraphs, line height 1.5. Text goes in through QTextCursor
// only, never as HTML, so nothing in an answer becomes an image, a link or other markup.
//
//     TextEdit { id: edit; readOnly: true; textFormat: TextEdit.PlainText }
//     AiAnswerDocument { document: edit.textDocument; content: answer; textColor: ...; headingColor: ... }

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

class AiAnswerDocument : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY changed)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY changed)
    Q_PROPERTY(QColor headingColor READ headingColor WRITE setHeadingColor NOTIFY changed)

public:
    static constexpr qreal markerColumn = 23;
    static constexpr qreal gapHeight = 8;

    using QObject::QObject;

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    QString content() const { return m_content; }
    void setContent(const QString &content);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QColor headingColor() const { return m_headingColor; }
    void setHeadingColor(const QColor &color);

    // Writes content into document (cleared first); usable without QML.
    static void fill(QTextDocument *document, const QString &content, const QColor &textColor, const QColor &headingColor);

signals:
    void changed();

private:
    void rebuild();

    QPointer<QQuickTextDocument> m_document;
    QString m_content;
    QColor m_textColor = Qt::black;
    QColor m_headingColor = Qt::black;
};
