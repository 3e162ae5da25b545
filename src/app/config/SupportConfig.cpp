/*
 * Builds the support settings afresh from the build's constants on each call, unless a whole
 * replacement is stored; the share message takes its address from the instance asked.
 */
#include "config/SupportConfig.h"

#include "config/BuildConfig.h"
#include "l10n/AppMessages.h"

namespace {
// Held inside the function, so it is constructed at first use and does not depend on the
// initialization order of other files.
std::optional<SupportConfig> &supportOverride()
{
    static std::optional<SupportConfig> config;
    return config;
}
} // namespace

SupportConfig SupportConfig::current()
{
    if (supportOverride())
        return *supportOverride();
    SupportConfig config;
    config.telebirrNumber = QString::fromUtf8(buildconfig::supportTelebirr);
    config.bankAccountNumber = QString::fromUtf8(buildconfig::supportBankAccount);
    config.accountHolderName = QString::fromUtf8(buildconfig::supportAccountHolder);
    config.buyMeACoffeeUrl = QString::fromUtf8(buildconfig::supportBuyMeACoffeeUrl);
    config.paypalUrl = QString::fromUtf8(buildconfig::supportPaypalUrl);
    config.storePageUrl = QString::fromUtf8(buildconfig::storePageUrl);
    config.storeListingUrl = QString::fromUtf8(buildconfig::storeListingUrl);
    config.telegramBot = QString::fromUtf8(buildconfig::supportTelegramBot);
    config.supportEmail = QString::fromUtf8(buildconfig::supportEmail);
    return config;
}

void SupportConfig::setForTests(std::optional<SupportConfig> config)
{
    // Replaces all the fields at once, with no merging; std::nullopt brings the build's values
    // back.
    supportOverride() = std::move(config);
}

QString SupportConfig::shareAppMessage() const
{
    return AppMessages::instance().text(QStringLiteral("support_share_app"), {{QStringLiteral("url"), storeListingUrl}});
}
