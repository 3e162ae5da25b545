#pragma once
// The Strong's data of one verse for the reader's Strong's action: the file "strongs.sqlite" offered for
// download when it is missing (the dialog "Strong's Concordance"), then the verse's ids, its KJV text
// and its position map, which the desktop panel shows.
//
// A damaged file has been removed by the time the lookup reports it, so the next lookup offers the
// download again.

#include "l10n/AppMessages.h"
#include "services/StrongsServiceSqlite.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class StrongsVerseLookup
{
public:
    // Offers the download (normally the download dialog, showDownloadDialog) and gives the file's path,
    // or nothing when the user did not wait for it.
    using DownloadOffer = std::function<QFuture<std::optional<QString>>()>;

    enum class Outcome {
        Ready,    // the three results are there (possibly empty)
        Declined, // the file is missing and the offer gave no path: nothing to show
        Failed,   // error holds the message for the user
    };
    struct Result
    {
        Outcome outcome = Outcome::Declined;
        QStringList strongsIds;
        QString kjvText;
        StrongsPositionMap positionMap;
        QString error;
    };

    static QString dialogTitle() { return AppMessages::instance().text(QStringLiteral("study_tab_strongs_tip")); }

    // The verse's data; the book is its English name.
    static QCoro::Task<Result> load(QString book, int chapter, int verse, DownloadOffer offer);
};
