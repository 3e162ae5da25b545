#pragma once
// The server addresses the program talks to: the values fixed in the build, each overridable by an
// environment variable of the same upper-case name (tests and scripts/run point them at the local
// server).

#include <QString>

namespace ServerAddresses {
// The value of the environment variable envName when set and not empty, else builtIn; without a
// trailing "/".
QString configured(const char *envName, const char *builtIn);

// Scheme and host of the account server: sync script, assistant endpoint, update feed
// (VELTRANE_ACCOUNT_SERVER_BASE).
QString accountServerBase();

// Scheme, host and repository path of the release-asset file host (VELTRANE_RELEASE_ASSET_BASE).
QString releaseAssetBase();

// Scheme and host of the outside audio-Bible service (VELTRANE_OUTSIDE_AUDIO_BASE).
QString outsideAudioBase();
} // namespace ServerAddresses
