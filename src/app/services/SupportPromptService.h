#pragma once
// The supporter prompts' services: the invitation's schedule (from the third visit on, at most once
// in 90 days, never once disabled) and the thank-you popup the account server may hold for this
// installation or account ("check_support_popup", acknowledged with "mark_support_popup_shown").

#include "platform/Json.h"

#include <QString>
#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>

class SupportPromptService
{
public:
    static inline const QString visitsKey = QStringLiteral("support_prompt_visits");
    static inline const QString disabledKey = QStringLiteral("support_prompt_disabled");
    static inline const QString lastShownKey = QStringLiteral("support_prompt_last_shown");
    static constexpr int intervalDays = 90;

    // Counts the visit; whether the invitation may be shown now.
    static bool registerVisit();
    static void markShown();
    static void setDisabled(bool disabled);
};

// A supporter popup as the server gave it.
struct SupportPopupData
{
    QString id;
    QString donorName; // as shown (OutsideText): one line, trimmed
    qint64 amountEtb = 0;
    QString tier; // lower case; "diamond", "gold", "silver", anything else is bronze
    QString thankYouMessage; // as shown (OutsideText): its lines kept

    // An AppError when amountEtb is there but no number.
    static SupportPopupData fromJson(const OJson &popup);
    // "diamond", "gold", "silver" or "bronze".
    QString badgeTier() const;
};

class SupportPopupService
{
public:
    static constexpr std::chrono::milliseconds checkTimeout{3500};

    // The popup waiting for this installation (its id) or account (its e-mail); nothing on any failure.
    static QCoro::Task<std::optional<SupportPopupData>> check(QString email, std::chrono::milliseconds timeout = checkTimeout);
    // Tells the server the popup was shown; not waited for, not repeated.
    static void acknowledge(const QString &id);
};

// "1,500", "1,000,000": a "," after every group of digits followed by whole groups of three.
QString withThousandsSeparators(qint64 amount);
