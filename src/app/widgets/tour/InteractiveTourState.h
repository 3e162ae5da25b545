#pragma once
// The state of the tour laid over the reader: the current step's target rectangle, cut-out and card
// place in window coordinates (worked out from the controls holding the TourKeys, see TourGeometry),
// the verse selected for the selection step, and the end of the tour.
//
// Rectangles are read again after the frame that follows a step change, and after every drawn frame
// while the tour runs, so the cut-out follows a control that moves, a layout that changes with the
// window's width and a bar that comes or goes; the step stays.
//
// Step entry (after the frame, so the reader shows the new state): leaving the selection step clears
// the selection; entering it with nothing selected selects the first loaded verse, then the
// rectangles are read again after one more frame so the toolbar is found.

#include "widgets/tour/TourGeometry.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class MainProvider;
class TourController;
Q_MOC_INCLUDE("providers/MainProvider.h")
Q_MOC_INCLUDE("widgets/tour/TourController.h")

class InteractiveTourState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TourController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(MainProvider *provider READ provider WRITE setProvider NOTIFY controllerChanged)
    // An item in the window the tour covers.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY controllerChanged)
    // The height the card's content wants.
    Q_PROPERTY(double cardContentHeight READ cardContentHeight WRITE setCardContentHeight NOTIFY geometryChanged)

    Q_PROPERTY(bool hasTarget READ hasTarget NOTIFY geometryChanged)
    Q_PROPERTY(QRectF targetRect READ targetRect NOTIFY geometryChanged)
    Q_PROPERTY(QRectF cutOut READ cutOut NOTIFY geometryChanged)
    Q_PROPERTY(QRectF cardRect READ cardRect NOTIFY geometryChanged)
    Q_PROPERTY(double cardMaxHeight READ cardMaxHeight NOTIFY geometryChanged)
    Q_PROPERTY(bool cardCentred READ cardCentred NOTIFY geometryChanged)

public:
    explicit InteractiveTourState(QObject *parent = nullptr);

    TourController *controller() const { return m_controller; }
    void setController(TourController *controller);
    MainProvider *provider() const { return m_provider; }
    void setProvider(MainProvider *provider);
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    double cardContentHeight() const { return m_cardContentHeight; }
    void setCardContentHeight(double height);

    bool hasTarget() const { return m_target.has_value(); }
    QRectF targetRect() const { return m_target.value_or(QRectF()); }
    QRectF cutOut() const { return m_cutOut.value_or(QRectF()); }
    QRectF cardRect() const { return m_cardRect; }
    double cardMaxHeight() const { return m_placement.maxHeight; }
    bool cardCentred() const { return m_placement.centred; }

    // The rectangles of the controls on screen now, by tour key: shown, with a size, meeting the window.
    static TourGeometry::Layout layoutOnScreen(const QQuickWindow *window);

    // Reads the rectangles again.
    Q_INVOKABLE void recompute();
    // On the last step finishes, else one step on (the card's button and a tap on the spotlight).
    Q_INVOKABLE void advance();
    // Skip or "Get Started": "has_seen_tutorial" stored as true (written before the tour goes), the
    // selection cleared, the controller finished.
    Q_INVOKABLE void finishTour();

signals:
    void controllerChanged();
    void geometryChanged();

private:
    void controllerNotified();
    void enterStep(int previousIndex, int newIndex);
    void followWindow();

    QPointer<TourController> m_controller;
    QPointer<MainProvider> m_provider;
    QPointer<QQuickItem> m_host;
    QMetaObject::Connection m_frameConnection;
    QPointer<QQuickWindow> m_followedWindow;
    int m_lastIndex = -1;
    double m_cardContentHeight = 0;

    std::optional<QRectF> m_target;
    std::optional<QRectF> m_cutOut;
    TourGeometry::CardPlacement m_placement;
    QRectF m_cardRect;
};
