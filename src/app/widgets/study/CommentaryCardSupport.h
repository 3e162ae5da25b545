#pragma once
// What the commentary views do outside themselves: the card's copy, share and source-link actions,
// and an author's portrait cell in the downloaded portrait picture.

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

class CommentaryCardActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    static CommentaryCardActions *create(QQmlEngine *, QJSEngine *) { return new CommentaryCardActions; }

    // The card's text on the clipboard, then "Commentary copied" for 2 s.
    Q_INVOKABLE static void copy(const QString &shareText);
    // The study center's copy: its own text, and the message for 1 s.
    Q_INVOKABLE static void copyBriefly(const QString &text);
    Q_INVOKABLE static void share(const QString &shareText);
    // Opens the link in the browser; false when no application took it.
    Q_INVOKABLE static bool openSource(const QUrl &link);
    // "Could not open the source." for 4 s.
    Q_INVOKABLE static void reportSourceFailure();
};

// The portrait of an author: the cell, and the picture once its path is known (looked up once per
// run, downloaded when absent). `source` stays empty without a portrait, while the path is pending
// and when there is none: the avatar then shows the initials.
class CommentaryPortrait : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString authorName READ authorName WRITE setAuthorName NOTIFY changed)
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(int row READ row NOTIFY changed)
    Q_PROPERTY(int column READ column NOTIFY changed)
    Q_PROPERTY(QUrl source READ source NOTIFY changed)

public:
    using QObject::QObject;

    QString authorName() const { return m_authorName; }
    void setAuthorName(const QString &name);
    bool known() const { return m_row >= 0; }
    int row() const { return m_row; }
    int column() const { return m_column; }
    QUrl source() const { return known() ? m_source : QUrl(); }

signals:
    void changed();

private:
    void lookUpPicture();

    QString m_authorName;
    int m_row = -1;
    int m_column = -1;
    QUrl m_source;
    bool m_lookingUp = false;
};
