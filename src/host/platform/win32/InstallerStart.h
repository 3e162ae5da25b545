#pragma once
// Starting a downloaded update installer on Windows.
//
// The application calls startInstaller once the installer is downloaded and the user pressed
// "Update Now". Before anything runs, the installer file is opened so that nobody can write, rename
// or delete it while this handle is held, and everything is checked through that handle: the exact
// size and SHA-256 digest the update feed announced, a valid Authenticode signature (whole chain,
// revocation included) and the signer's name against the publisher this build expects. Only then is
// PowerShell started, by its path in the system folder, as
//   powershell.exe -NoProfile -NonInteractive -Command "<Start-Process … -Verb RunAs>"
// with the installer's path in the variable BIBLE_UPDATE_INSTALLER only, never in the command text.
// Windows asks the user for administrator consent; declining it makes PowerShell fail. The handle is
// held until PowerShell has exited, so the file that Setup starts from is the file that was checked.
// Blocking: run it off the user-interface thread.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// What the update feed announced for the installer.
struct InstallerRelease
{
    std::wstring path;           // the downloaded installer
    std::uint64_t sizeBytes = 0; // its exact size
    std::string sha256;          // 64 hexadecimal digits, either case
};

// The build's publisher: the setting VELTRANE_UPDATE_PUBLISHER (UTF-8), empty unless the build sets it.
std::wstring updatePublisher();

struct InstallerStartSettings
{
    // The signer's name (the subject's common name) every installer must carry. Empty refuses all.
    std::wstring publisher = updatePublisher();
    // PowerShell to start; empty means <system folder>\WindowsPowerShell\v1.0\powershell.exe.
    std::wstring powerShell;
};

struct InstallerStartResult
{
    enum class Outcome { Started, Damaged, NotOpened };
    Outcome outcome = Outcome::NotOpened;
    std::string message; // the text for the user's error, empty when started
    std::string detail;  // which step refused, for the log
};

InstallerStartResult startInstaller(const InstallerRelease &release, const InstallerStartSettings &settings);

// ---- the steps, for the tests --------------------------------------------------------------------

// The installer opened for reading, others may only read it (no write, rename or delete) while held.
class HeldInstaller
{
public:
    explicit HeldInstaller(const std::wstring &path);
    ~HeldInstaller();
    HeldInstaller(const HeldInstaller &) = delete;
    HeldInstaller &operator=(const HeldInstaller &) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    DWORD openError() const { return openError_; }
    HANDLE handle() const { return handle_; }
    // The path the held file is really at (links resolved), in the ordinary drive or share form.
    std::wstring finalPath() const;

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    DWORD openError_ = 0;
};

// The held file's size equals sizeBytes and its SHA-256 digest equals sha256 (either case).
bool matchesRelease(const HeldInstaller &file, std::uint64_t sizeBytes, const std::string &sha256);

// Lower-case hexadecimal SHA-256 of the held file's contents; empty when it cannot be read.
std::string sha256Hex(const HeldInstaller &file);

// WinVerifyTrust on the held file: empty when the signature is valid and its signer is `publisher`,
// else why not.
std::string signatureRefusal(const HeldInstaller &file, const std::wstring &publisher);

// One argument quoted so that the command-line parser gives it back unchanged.
std::wstring quotedArgument(const std::wstring &argument);

// The arguments PowerShell gets, and the variable that carries the installer's path.
std::vector<std::wstring> powerShellArguments();
inline constexpr wchar_t installerVariable[] = L"BIBLE_UPDATE_INSTALLER";

// A Unicode environment block: `environment` (as GetEnvironmentStringsW gives it) with `name` set to
// `value` (any entry of that name, in any case, replaced), sorted by name as Windows expects.
std::vector<wchar_t> environmentWith(const wchar_t *environment, const std::wstring &name, const std::wstring &value);

} // namespace host
