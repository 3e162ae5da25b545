#pragma once
// The Strong's panels' world and window: the Strong's fixtures and a reading state on them with the
// objects the views read, provided, and the harness tests/data/strongs/StrongsHarness.qml.

#include "StrongsFixture.h"
#include "ViewFixture.h"
#include "providers/MainProvider.h"

#include <QQuickItem>

namespace strongstest {

// The shown items at or below `from` whose object name is `name` (or starts with it, for a prefix
// ending in "-"), in tree order.
inline void collectShownStrongs(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
{
    if (!from || !from->isVisible())
        return;
    const QString objectName = from->objectName();
    if (name.endsWith('-') ? objectName.startsWith(name) : objectName == name)
        out.append(from);
    for (QQuickItem *child : from->childItems())
        collectShownStrongs(child, name, out);
}

// The Strong's fixtures and a reading state on them, with the objects the views read, provided.
struct StrongsViewsWorld
{
    Fixture fixture;
    testsupport::ViewWorld views;
    MainProvider *provider = &views.loadReading();
    bool initialized = provider->isInitialized();
};

class StrongsHarness : public testsupport::ViewWindow
{
public:
    StrongsHarness() : ViewWindow(QStringLiteral("strongs/StrongsHarness.qml"), 900, 1000) {}

    QList<QQuickItem *> all(const QString &name) const
    {
        QList<QQuickItem *> out;
        collectShownStrongs(view.contentItem(), name, out);
        return out;
    }
    void showEntry(const QString &id, const QVariantMap &entry, bool navigate = false)
    {
        QMetaObject::invokeMethod(root(), "showEntry", Q_ARG(QVariant, id), Q_ARG(QVariant, entry), Q_ARG(QVariant, navigate));
    }
    // The panel's inputs as the reader's action gives them.
    static QVariantMap panelData(const QString &book, int chapter, int verse)
    {
        QVariantMap positions;
        const StrongsPositionMap map = testsupport::waitFor(StrongsService::getPositionMapping(book, chapter, verse));
        for (auto it = map.begin(); it != map.end(); ++it)
            positions.insert(it.key(), it.value());
        return {{"strongsIds", testsupport::waitFor(StrongsService::getStrongsForVerse(book, chapter, verse))},
                {"kjvText", testsupport::waitFor(StrongsService::getKjvVerseText(book, chapter, verse))},
                {"positionMap", positions}};
    }
    void showPanel(const QVariantMap &data) { QMetaObject::invokeMethod(root(), "showPanel", Q_ARG(QVariant, data)); }
    void showPanel(const QString &book, int chapter, int verse) { showPanel(panelData(book, chapter, verse)); }
    // "word=label" for every tile shown, in order.
    QStringList tiles() const
    {
        QStringList out;
        for (QQuickItem *tile : all("strongTile-"))
            out << tile->property("word").toString() + '=' + tile->property("label").toString();
        return out;
    }
    QQuickItem *tile(const QString &word) const
    {
        for (QQuickItem *tile : all("strongTile-"))
            if (tile->property("word").toString() == word)
                return tile;
        return nullptr;
    }
    int cards() const { return int(all("occurrenceCard").size()); }
};
} // namespace strongstest
