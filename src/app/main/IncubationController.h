#pragma once
// Makes the objects the QML engine creates asynchronously (the main screen made behind the splash) in
// slices of about one frame whenever the event loop is idle. The window's own controller gives them a
// few milliseconds per rendered frame only, which on a slow renderer leaves that screen unfinished
// when the splash ends, so that it is then made at once while the screen stands still.

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>

class IncubationController : public QObject, public QQmlIncubationController
{
public:
    explicit IncubationController(QObject *parent = nullptr);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    QTimer m_slice;
};
