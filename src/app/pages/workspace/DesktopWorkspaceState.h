#pragma once
// The state of the desktop workspace: the current destination, which destination pages exist (each is
// built on its first visit and kept), whether the current destination wants the navigation shown, and
// the counter of search requests that the reader page follows.

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// An integer that notifies on every change; the reader opens its search on each one.
class SearchRequests : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the desktop workspace")
    Q_PROPERTY(int value READ value NOTIFY changed)

public:
    using QObject::QObject;
    int value() const { return m_value; }
    void increment()
    {
        ++m_value;
        emit changed();
    }

signals:
    void changed();

private:
    int m_value = 0;
};

class DesktopWorkspaceState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The destination shown first (0 to 6); taken as `index` when first set.
    Q_PROPERTY(int initialIndex READ index WRITE setInitialIndex NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(bool navigationVisible READ navigationVisible NOTIFY changed)
    // One flag per destination: its page has been built.
    Q_PROPERTY(QVariantList builtPages READ builtPages NOTIFY changed)
    Q_PROPERTY(SearchRequests *searchRequests READ searchRequests CONSTANT)

public:
    static constexpr int destinationCount = 7;

    explicit DesktopWorkspaceState(QObject *parent = nullptr);

    int index() const { return m_index; }
    void setInitialIndex(int index);
    bool navigationVisible() const { return m_navigationVisible; }
    QVariantList builtPages() const;
    bool isBuilt(int index) const { return index >= 0 && index < destinationCount && m_built.at(index); }
    SearchRequests *searchRequests() const { return m_searchRequests; }

    // Makes a destination current and shows the navigation again; the current one: nothing.
    Q_INVOKABLE void select(int index);
    // Makes sure the destination's page exists (built on first request).
    Q_INVOKABLE void page(int index);
    // A destination's request to show or hide the navigation: applied one step later while that
    // destination is still current; requests of other destinations are dropped.
    Q_INVOKABLE void navigationVisibility(int slot, bool visible);
    // The sidebar's search: the reader becomes current (built if needed), then one more search request.
    Q_INVOKABLE void searchAction();

signals:
    void changed();

private:
    int m_index = 1;
    bool m_initialTaken = false;
    bool m_navigationVisible = true;
    QList<bool> m_built = QList<bool>(destinationCount, false);
    SearchRequests *m_searchRequests;
};
