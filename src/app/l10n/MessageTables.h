#pragma once
// The tables of interface strings, one per area of the interface, each in a file of its own
// (l10n/*Messages.cpp). AppMessages reads every table listed in AppMessages::tables(); a key occurs
// in one table only.
//
// A row gives a key, its English text and its Amharic text. Where the design gives a text in English
// alone, its Amharic is `AppMessages::englishByDesign`: both languages show the English text, and a
// missing translation can still be told from an intended English one.

#include "l10n/AppMessages.h"

#include <span>

// The shell, the reader, search, study tools and personal records (l10n/AppMessagesTable.cpp).
std::span<const AppMessages::Row> coreMessages();
// The account profile, sync, and backup and restore (l10n/ProfileSyncMessages.cpp).
std::span<const AppMessages::Row> profileSyncMessages();
// The verse of the day, its notifications and the verse-card studio (l10n/StudioMessages.cpp).
std::span<const AppMessages::Row> studioMessages();
// The reading streak: summary card, restore dialog, statistics page, share card (l10n/StreakMessages.cpp).
std::span<const AppMessages::Row> streakMessages();
// The reading plans (l10n/PlanMessages.cpp).
std::span<const AppMessages::Row> planMessages();
// A registration the server finishes by mail (l10n/SafetyMessages.cpp).
std::span<const AppMessages::Row> safetyMessages();
// The assistant chat: its client, chat page and question history (l10n/AssistantMessages.cpp).
std::span<const AppMessages::Row> assistantMessages();
// The communities: the failures of their operations and the directory (l10n/CommunityMessages.cpp).
std::span<const AppMessages::Row> communityMessages();
