#pragma once
// The start-up steps that run after the first frame, one after the other. Each guarded step catches
// its own failure, writes its prefix and the error text to the debug log, and the next step runs.
// Starting the notification rescheduling has no guard of its own: a failure there ends the sequence
// ("Fatal error during async app initialization: ").

#include <QCoro/QCoroTask>
#include <functional>

struct StartupSteps
{
    using Step = std::function<QCoro::Task<>()>;

    Step initializeAppearance; // "ColorProvider initialization error: "
    Step initializeAccount;    // "Auth/sync initialization error: "
    Step flushReports;         // "Typo report flush error: "
    Step initNotifications;    // "Notification initialization error: "
    std::function<void()> startRescheduling;
    Step handleLaunchDetails;  // "Failed handling notification launch details: "
    Step initializeStreak;     // "Failed to initialize streak service: "
    Step checkForUpdate;       // "Update check error: "
};

QCoro::Task<> runAfterFirstFrame(StartupSteps steps);
