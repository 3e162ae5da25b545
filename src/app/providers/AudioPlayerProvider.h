#pragma once
// The chapter audio player of the reader.
//
// This build plays no audio yet: the holder starts idle (version "wordproject", not loading, not
// expanded) with the reading state it follows, and starts nothing.

#include <QObject>
#include <QString>

class MainProvider;

class AudioPlayerProvider : public QObject
{
    Q_OBJECT

public:
    explicit AudioPlayerProvider(MainProvider *provider, QObject *parent = nullptr)
        : QObject(parent), m_provider(provider)
    {
    }

    MainProvider *mainProvider() const { return m_provider; }
    QString version() const { return QStringLiteral("wordproject"); }
    bool isLoading() const { return false; }
    bool isExpanded() const { return false; }

signals:
    void changed();

private:
    MainProvider *m_provider;
};
