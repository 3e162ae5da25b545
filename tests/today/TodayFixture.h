#pragma once
// The Today page's world: the plan views' world (appearance, a reading state whose KJV holds every
// verse of the day as "en <Book C:V>", the plans' catalogue) and the day's records written straight
// into the preference store.

#include "../daily/DailyVerseFixture.h"
#include "../plans/PlanViewsFixture.h"
#include "l10n/AppMessages.h"
#include "platform/PreferenceStore.h"
#include "services/GuidedSessionService.h"
#include "services/TodayActivity.h"

namespace today {

inline QByteArray kjvWithDailyVerses()
{
    return dailyverse::textWithReferences(QStringLiteral("en"));
}

// Prayers: `active` active ones and `answered` answered ones.
inline void storePrayers(int active, int answered = 0)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < active + answered; ++i)
        list.push_back({{"id", std::to_string(1000 + i)},
                        {"title", "Prayer " + std::to_string(i)},
                        {"body", ""},
                        {"linkedVerses", nlohmann::json::array()},
                        {"createdAt", "2025-06-01T08:00:00.000"},
                        {"status", i < active ? "active" : "answered"},
                        {"answerNote", ""}});
    PreferenceStore::instance().setString(QStringLiteral("prayer_journal"), QString::fromStdString(list.dump()));
}

// Memorization cards: `due` due today (never reviewed) and `later` due next month.
inline void storeCards(int due, int later = 0)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < due + later; ++i) {
        nlohmann::json card = {{"id", "John-3-" + std::to_string(i + 1)},
                               {"reference", "John 3:" + std::to_string(i + 1)},
                               {"text", "text"},
                               {"version", "KJV"},
                               {"repetitions", 0},
                               {"easiness", 2.5},
                               {"intervalDays", 0},
                               {"addedAt", "2025-06-01T08:00:00.000"}};
        card["nextReview"] = i < due ? nlohmann::json(nullptr) : nlohmann::json("2099-01-01T08:00:00.000");
        list.push_back(card);
    }
    PreferenceStore::instance().setString(QStringLiteral("memorization_cards"), QString::fromStdString(list.dump()));
}

inline void storeSession(const QString &day, const QStringList &steps)
{
    PreferenceStore::instance().setString(GuidedSessionService::dateKeyName, day);
    PreferenceStore::instance().setStringList(GuidedSessionService::completedKeyName, steps);
}

// The reads of the activity fail (one of them, named) for the life of the object.
class FailingActivity
{
public:
    explicit FailingActivity(const QString &which = QStringLiteral("streak"))
    {
        TodayActivity::Reads reads;
        const auto fail = [] { return []() -> int { throw AppError(QStringLiteral("the store failed")); }; };
        if (which == QLatin1String("prayer"))
            reads.activePrayers = fail();
        else if (which == QLatin1String("memorization"))
            reads.memorizationSavedAndDue = []() -> std::pair<int, int> { throw AppError(QStringLiteral("the store failed")); };
        else
            reads.currentStreak = fail();
        TodayActivity::setReadsForTests(reads);
    }
    ~FailingActivity() { TodayActivity::setReadsForTests({}); }
};

} // namespace today
