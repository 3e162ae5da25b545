/*
 * Works out each server address anew on every call, so a changed environment variable takes effect
 * at the next one.
 */
#include "config/ServerAddresses.h"

#include "config/BuildConfig.h"

#include <QtGlobal>

namespace ServerAddresses {
QString configured(const char *envName, const char *builtIn)
{
    QString value = qEnvironmentVariable(envName).trimmed();
    if (value.isEmpty())
        value = QString::fromUtf8(builtIn);
    // Applies to the built-in value too, and strips repeated slashes: "host//" becomes "host".
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

QString accountServerBase()
{
    return configured("VELTRANE_ACCOUNT_SERVER_BASE", buildconfig::accountServerBase);
}

QString releaseAssetBase()
{
    return configured("VELTRANE_RELEASE_ASSET_BASE", buildconfig::releaseAssetBase);
}

QString outsideAudioBase()
{
    return configured("VELTRANE_OUTSIDE_AUDIO_BASE", buildconfig::outsideAudioBase);
}
} // namespace ServerAddresses
