#pragma once
// Where the reader's desktop tool panel stands (left, right or below the text) and how big it is: its
// width at a side, its height below. Both start again at "right" and 420 with every reader page and
// are not stored. The extent kept may exceed what a window shows; the layout clamps it to the room.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class DesktopToolPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Position position READ position WRITE setPosition NOTIFY changed)
    Q_PROPERTY(double extent READ extent NOTIFY changed)

public:
    enum class Position { Left, Right, Bottom };
    Q_ENUM(Position)

    static constexpr double initialExtent = 420;

    explicit DesktopToolPanelState(QObject *parent = nullptr);

    // Tool panels beside the text: on a desktop platform always, elsewhere from 900 wide.
    Q_INVOKABLE static bool useDesktopToolPanels(double windowWidth);

    Position position() const { return m_position; }
    double extent() const { return m_extent; }
    // Moves the panel; its extent is clamped to 340..620 at a side and 260..520 below.
    void setPosition(Position position);

    // The width shown at a side of a window W wide, and the height shown below in a window H high.
    Q_INVOKABLE double sideExtent(double windowWidth) const;
    Q_INVOKABLE double bottomExtent(double windowHeight) const;
    // A drag of the handle by delta (horizontal for a side panel, vertical below): the handle of a
    // panel at the right or below grows it when moved towards the text.
    Q_INVOKABLE void drag(double delta, double windowWidth, double windowHeight);

signals:
    void changed();

private:
    Position m_position = Position::Right;
    double m_extent = initialExtent;
};
