#pragma once
// The support settings of the build: the giving channels, the store page and listing, the Telegram
// bot and the support e-mail, with what follows from them. Each is empty unless the build sets it
// (cmake/VeltraneSettings.cmake); tests set their own values.

#include <QString>
#include <optional>

struct SupportConfig
{
    QString telebirrNumber;
    QString bankAccountNumber;
    QString accountHolderName;
    QString buyMeACoffeeUrl;
    QString paypalUrl;
    QString storePageUrl;
    QString storeListingUrl;
    QString telegramBot;
    QString supportEmail;

    // The build's settings, unless a test set others.
    static SupportConfig current();
    static void setForTests(std::optional<SupportConfig> config);

    bool hasTelebirr() const { return !telebirrNumber.trimmed().isEmpty(); }
    bool hasCbe() const { return !bankAccountNumber.trimmed().isEmpty(); }
    bool hasBuyMeACoffee() const { return !buyMeACoffeeUrl.trimmed().isEmpty(); }
    bool hasPaypal() const { return !paypalUrl.trimmed().isEmpty(); }
    bool hasLocal() const { return hasTelebirr() || hasCbe(); }
    bool hasInternational() const { return hasBuyMeACoffee() || hasPaypal(); }
    QString shareUrl() const { return storeListingUrl; }
    // The store page, else the listing.
    QString storeUrl() const { return storePageUrl.trimmed().isEmpty() ? storeListingUrl : storePageUrl; }
    QString shareAppMessage() const;
};
