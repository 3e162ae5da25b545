#pragma once
// Downloads of chapter audio for listening offline.
//
// This build downloads no audio yet: the service starts with nothing downloaded, checked or in
// progress, and starts nothing.

#include <QObject>
#include <QSet>
#include <QString>

class AudioDownloadService : public QObject
{
    Q_OBJECT

public:
    explicit AudioDownloadService(QObject *parent = nullptr) : QObject(parent) {}

    QSet<QString> downloadedBooks() const { return {}; }

signals:
    void changed();
};
