#pragma once
// The tables of interface strings, one per area of the interface, each in a file of its own
// (l10n/*Messages.cpp). AppMessages reads every table listed in AppMessages::rows(); a key occurs in
// one table only.
//
// A row gives a key, its English text and its Amharic text. Where the design gives a text in one
// form for both languages (English, or a few fixed Amharic lines), its Amharic is
// `AppMessages::englishByDesign`: both languages show the English column, and a missing translation
// can still be told from an intended single text. Words the table has in Amharic elsewhere (a
// destination's name, "Cancel", "Retry", a count of days) are Amharic in every row that shows them: the
// Amharic interface never shows in English what it says in Amharic on another screen.

#include "l10n/AppMessages.h"

#include <span>

// The application shell (l10n/ShellMessages.cpp).
std::span<const AppMessages::Row> shellMessages();
// The reader (l10n/ReaderMessages.cpp).
std::span<const AppMessages::Row> readerMessages();
// The version sheets, the version picker and the download dialog (l10n/VersionMessages.cpp).
std::span<const AppMessages::Row> versionMessages();
// Search, books and topics (l10n/SearchMessages.cpp).
std::span<const AppMessages::Row> searchMessages();
// The study tools (l10n/StudyMessages.cpp).
std::span<const AppMessages::Row> studyMessages();
// The personal records (l10n/RecordsMessages.cpp).
std::span<const AppMessages::Row> recordsMessages();
// Signing in (l10n/AccountMessages.cpp).
std::span<const AppMessages::Row> accountMessages();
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
// The settings hub and its sheets (l10n/SettingsMessages.cpp).
std::span<const AppMessages::Row> settingsMessages();
// The update sheet, the rating prompt, the support sheet and the supporter prompts
// (l10n/SupportMessages.cpp).
std::span<const AppMessages::Row> supportMessages();
// The screens still being built, one section per screen (l10n/AppMessagesTable.cpp).
std::span<const AppMessages::Row> upcomingScreenMessages();

// The words the reader shows in the language of a Bible version, in the version languages beyond
// English and Amharic (l10n/ReaderMessages.cpp). Each key has its row in readerMessages() too; a
// version language without the key shows the English text.
std::span<const AppMessages::LanguageRow> versionLanguageMessages();
// The interactive tour and the tutorial page (l10n/GuidanceMessages.cpp).
std::span<const AppMessages::Row> guidanceMessages();
// The communities: the failures of their operations and the directory (l10n/CommunityMessages.cpp).
std::span<const AppMessages::Row> communityMessages();
// The community screens: page, cards, sheets, dialogs and pages (l10n/CommunityViewMessages.cpp).
std::span<const AppMessages::Row> communityViewMessages();
