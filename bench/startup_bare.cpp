// The bare view bench/startup compares Veltrane's start with: a QQuickView showing one Text, at the
// size of Veltrane's window. What a Qt Quick start costs before any of the application's own work.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setTitle(QStringLiteral("bare"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(10, 10, 1280, 720);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nRectangle { color: \"white\"\n"
                      "  Text { anchors.centerIn: parent; text: \"In the beginning\"; font.pixelSize: 20 } }",
                      QUrl());
    view.setContent(QUrl(), &component, component.create());
    view.show();
    return app.exec();
}
