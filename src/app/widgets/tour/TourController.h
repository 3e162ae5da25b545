#pragma once
// The state of the interactive tour over the reader: active or not, and the current step of the
// twelve fixed steps (what each points at, its texts, icon and spotlight shape). The reader page
// creates one when it starts the tour; the coach mark reads it and moves it.

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct TourStep
{
    QString targetKey; // a TourKeys name, or "" for none
    QString icon;      // an AppIcons name
    QString titleKey;
    QString descriptionKey;
    bool circular = false;

    QString title() const;
    QString description() const;
};

class TourController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The reader page creates the tour's controller.")
    Q_PROPERTY(bool isActive READ isActive NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(int stepNumber READ stepNumber NOTIFY changed)
    Q_PROPERTY(bool isLast READ isLast NOTIFY changed)
    // The current step, its texts in the interface language.
    Q_PROPERTY(QString targetKey READ targetKey NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(bool circular READ circular NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString description READ description NOTIFY textsChanged)
    // "Step 3 of 12".
    Q_PROPERTY(QString counterText READ counterText NOTIFY textsChanged)
    // "Get Started" on the last step, else "Next".
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY textsChanged)

public:
    explicit TourController(QObject *parent = nullptr);

    // The twelve steps, in order.
    static const QList<TourStep> &steps();
    // The step at that index; an empty step (no target) outside the list.
    static TourStep stepAt(int index);

    bool isActive() const { return m_active; }
    int currentIndex() const { return m_index; }
    int stepCount() const { return int(steps().size()); }
    int stepNumber() const { return m_index + 1; }
    bool isLast() const { return m_index + 1 == stepCount(); }
    const TourStep &current() const { return steps().at(m_index); }
    QString targetKey() const { return current().targetKey; }
    QString icon() const { return current().icon; }
    bool circular() const { return current().circular; }
    QString title() const { return current().title(); }
    QString description() const { return current().description(); }
    QString counterText() const;
    QString nextLabel() const;

    // Active at the first step.
    Q_INVOKABLE void start();
    // One step on; nothing on the last step.
    Q_INVOKABLE void next();
    // One step back; nothing on the first.
    Q_INVOKABLE void previous();
    // Inactive, back at the first step.
    Q_INVOKABLE void finish();

signals:
    void changed();
    void textsChanged();

private:
    bool m_active = false;
    int m_index = 0;
};
