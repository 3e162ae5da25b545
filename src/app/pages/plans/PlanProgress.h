#pragma once
// A change of a plan's progress asked for by a view (a card's or a day sheet's button): it runs and is
// waited for; when it fails while the view that asked (context) still exists, the message host says
// "Could not save progress: " and why (a community failure's own text). The progress stays as it was.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

QCoro::Task<> saveReadingProgress(QPointer<QObject> context, QCoro::Task<> action);
