#pragma once
// The tooltip rule of every button that has one: shown while the pointer is over the button; a press
// puts it away until the pointer leaves, so that what the button opens (a dialog, a sheet) never lies
// under it.
//
//     ToolButton { ToolTip.text: tip; ToolTip.visible: ButtonTip.shown }

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ButtonTipAttachment : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    // Follows the button's `hovered` and `pressed`.
    explicit ButtonTipAttachment(QObject *button);

    bool shown() const { return m_shown; }

signals:
    void shownChanged();

private slots:
    void update();

private:
    bool m_putAway = false;
    bool m_shown = false;
};

class ButtonTip : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ButtonTip is used through its attached property shown.")
    QML_ATTACHED(ButtonTipAttachment)

public:
    static ButtonTipAttachment *qmlAttachedProperties(QObject *object) { return new ButtonTipAttachment(object); }

private:
    using QObject::QObject;
};
