/*
 * Runs a chain of checks in which the first failure ends the start with an outcome, a user text
 * and a log detail. One HeldInstaller passes through the size, digest and signature steps and
 * lives until startInstaller returns, so they share one handle and its file position. An empty
 * string means failure from finalPath and sha256Hex, but acceptance from signatureRefusal. The
 * last stage builds a quoted command line and an environment block, starts PowerShell and judges
 * the start by its exit code.
 */
#include "InstallerStart.h"

#include "Utf8.h"

#include <bcrypt.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <algorithm>
#include <cstdio>

#ifndef WTD_DISABLE_MD2_MD4
#define WTD_DISABLE_MD2_MD4 0x00002000
#endif

namespace host {

namespace {

const char damagedMessage[] = "The update download is incomplete or damaged. Please retry.";
const char notOpenedMessage[] = "Windows Setup was not opened.";

// Derives the user's text from the outcome, so the two cannot disagree; the technical reason goes
// only into detail.
InstallerStartResult refused(InstallerStartResult::Outcome outcome, std::string detail)
{
    return {outcome, outcome == InstallerStartResult::Outcome::Damaged ? damagedMessage : notOpenedMessage,
            std::move(detail)};
}

// Pads to eight digits, so error 5 becomes "0x00000005": ten characters and a terminator, which
// fit the buffer of 16.
std::string hexError(unsigned long code)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lx", code);
    return text;
}

std::wstring systemFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
    // On success the length excludes the terminator; for a buffer that is too small it is the size
    // needed, hence the upper bound. Callers get an empty string in both failing cases.
    return length > 0 && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// The name part of an environment entry; entries such as "=C:=C:\x" keep their leading '='.
std::wstring_view entryName(std::wstring_view entry)
{
    // Searching from index 1 skips a leading '='. "=C:=C:\x" is cut at index 3 and gives "=C:",
    // while "Path=x" gives "Path"; an entry without a later '=' is all name.
    const size_t equals = entry.find(L'=', 1);
    return entry.substr(0, equals == std::wstring_view::npos ? entry.size() : equals);
}

// Ordinal and case-insensitive, independent of the user's locale. The result is a CSTR_ constant,
// not a negative, zero or positive number, so callers must compare it with those constants.
int compareNames(std::wstring_view a, std::wstring_view b)
{
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE);
}

// Closes the verification state WinVerifyTrust keeps between its two calls.
struct TrustState
{
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_FILE_INFO file = {};
    WINTRUST_DATA data = {};
    ~TrustState()
    {
        // Runs on each way out of signatureRefusal once the state exists, including a failed
        // verification. The close call needs the same action and data as the verify call, which is
        // why both live in this struct.
        data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    }
};

} // namespace

std::wstring updatePublisher()
{
    const char *setting = VELTRANE_UPDATE_PUBLISHER;
    // Passing -1 makes the count include the terminator: a four-letter ASCII name gives 5, an
    // empty setting 1 and invalid UTF-8 0. The last two both yield an empty publisher, which
    // signatureRefusal rejects.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, setting, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring publisher(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, setting, -1, publisher.data(), length);
    // Drops the terminator that the conversion wrote; left in, it would make every comparison with
    // a certificate name fail.
    publisher.resize(size_t(length - 1));
    return publisher;
}

// ---- the held file -------------------------------------------------------------------------------

HeldInstaller::HeldInstaller(const std::wstring &path)
{
    // Sharing only reads also makes the open fail while another program has the file open for
    // writing. That gives a sharing violation, error 32, which startInstaller reports as NotOpened
    // rather than Damaged.
    handle_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        openError_ = GetLastError();
}

HeldInstaller::~HeldInstaller()
{
    if (isOpen())
        CloseHandle(handle_);
}

std::wstring HeldInstaller::finalPath() const
{
    std::wstring path(MAX_PATH, L'\0');
    // A length below the buffer size means the path fitted and excludes the terminator; otherwise
    // it is the size needed, terminator included. A path of 300 characters first returns 301 for
    // the buffer of 260, then 300 for the buffer of 301.
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle_, path.data(), DWORD(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length);
    }
    // "\\?\C:\…" -> "C:\…" and "\\?\UNC\server\…" -> "\\server\…", the forms every program reads.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\" + path.substr(7);
    // Only a drive path loses its prefix: in "\\?\C:\x" the colon is at index 5. Other forms, such
    // as a volume name, would not be valid without it and are returned as they are.
    if (path.rfind(L"\\\\?\\", 0) == 0 && path.size() >= 6 && path[5] == L':')
        return path.substr(4);
    return path;
}

std::string sha256Hex(const HeldInstaller &file)
{
    LARGE_INTEGER start = {};
    // Rewinds first, because the handle keeps its position between calls; a second digest would
    // otherwise start at the end of the file.
    if (!file.isOpen() || !SetFilePointerEx(file.handle(), start, nullptr, FILE_BEGIN))
        return {};
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
        return {};
    BCRYPT_HASH_HANDLE hash = nullptr;
    unsigned char digest[32] = {};
    bool ok = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
    std::vector<unsigned char> chunk(1 << 16);
    // Reads pieces of 64 KiB, so memory use does not grow with the installer. A successful read of
    // 0 bytes is the end of the file; a failed read or hash step clears ok and discards the
    // digest.
    for (DWORD read = 0; ok; ) {
        ok = ReadFile(file.handle(), chunk.data(), DWORD(chunk.size()), &read, nullptr);
        if (!ok || read == 0)
            break;
        ok = BCryptHashData(hash, chunk.data(), read, 0) == 0;
    }
    ok = ok && BCryptFinishHash(hash, digest, sizeof(digest), 0) == 0;
    if (hash)
        BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!ok)
        return {};
    std::string hex;
    const char digits[] = "0123456789abcdef";
    for (unsigned char byte : digest) {
        // High half first: byte 0xAF gives index 10, 'a', then index 15, 'f'. Both digits are
        // always written, so the result has 64 characters.
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

bool matchesRelease(const HeldInstaller &file, std::uint64_t sizeBytes, const std::string &sha256)
{
    LARGE_INTEGER size = {};
    // The size is compared first because it costs no reading; a truncated download is refused
    // before any hashing.
    if (!file.isOpen() || !GetFileSizeEx(file.handle(), &size) || std::uint64_t(size.QuadPart) != sizeBytes)
        return false;
    std::string expected = sha256;
    // sha256Hex writes lower case, so only the announced digest needs folding.
    std::transform(expected.begin(), expected.end(), expected.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    const std::string actual = sha256Hex(file);
    // The check for empty matters: a failed digest would otherwise equal an empty announced one
    // and pass.
    return !actual.empty() && actual == expected;
}

std::string signatureRefusal(const HeldInstaller &file, const std::wstring &publisher)
{
    if (publisher.empty())
        return "no publisher is set for this build";
    const std::wstring path = file.finalPath();
    if (path.empty())
        return "the installer's path cannot be read";

    // Declared after path, so it is destroyed first and the path pointer it holds is still valid
    // during the closing call.
    TrustState state;
    state.file.cbStruct = sizeof(state.file);
    state.file.pcwszFilePath = path.c_str();
    state.file.hFile = file.handle(); // read through the held handle, not by path
    state.data.cbStruct = sizeof(state.data);
    // No dialogs: the result comes back only as a status. The invalid window handle passed below
    // likewise says that no user is present.
    state.data.dwUIChoice = WTD_UI_NONE;
    state.data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    state.data.dwUnionChoice = WTD_CHOICE_FILE;
    state.data.pFile = &state.file;
    state.data.dwStateAction = WTD_STATEACTION_VERIFY;
    state.data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT | WTD_DISABLE_MD2_MD4;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &state.action, &state.data);
    if (status != ERROR_SUCCESS)
        return "no valid signature (" + hexError(static_cast<unsigned long>(status)) + ")";

    // These pointers belong to the verification state and stay valid only until TrustState closes
    // it, so the name is copied out before returning. Index 0 selects the first signer, then that
    // signer's own certificate rather than an issuer's.
    CRYPT_PROVIDER_DATA *provider = WTHelperProvDataFromStateData(state.data.hWVTStateData);
    CRYPT_PROVIDER_SGNR *signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT *certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (!certificate || !certificate->pCert)
        return "the signer cannot be read";
    const DWORD length = CertGetNameStringW(certificate->pCert, CERT_NAME_ATTR_TYPE, 0,
                                            const_cast<char *>(szOID_COMMON_NAME), nullptr, 0);
    std::wstring name(length, L'\0');
    CertGetNameStringW(certificate->pCert, CERT_NAME_ATTR_TYPE, 0, const_cast<char *>(szOID_COMMON_NAME),
                       name.data(), length);
    // The count includes the terminator. A certificate without a common name gives 1, hence an
    // empty name, which cannot equal the publisher because that was checked to be non-empty. The
    // comparison is exact, including case.
    name.resize(length > 0 ? length - 1 : 0);
    if (name != publisher)
        return "signed by another publisher (" + toUtf8(name.c_str()) + ")";
    return {};
}

// ---- PowerShell ------------------------------------------------------------------------------

std::wstring quotedArgument(const std::wstring &argument)
{
    // An empty argument must still be quoted, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            // Doubled, so that the closing quote stays a quote.
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            // One backslash before a quote becomes three: two stand for the original and the third
            // escapes the quote.
            quoted.append(backslashes * 2 + 1, L'\\');
            quoted += L'"';
        } else {
            quoted.append(backslashes, L'\\');
            quoted += argument[i];
        }
    }
    return quoted + L"\"";
}

std::vector<std::wstring> powerShellArguments()
{
    // PowerShell expands the variable as a value, so quotes or dollar signs in the path are not
    // parsed as code. The name in this text must match installerVariable. Stop turns a failed
    // Start-Process into a non-zero exit code, which startInstaller relies on.
    return {L"-NoProfile", L"-NonInteractive", L"-Command",
            L"$ErrorActionPreference = 'Stop'; Start-Process -FilePath $env:BIBLE_UPDATE_INSTALLER "
            L"-ArgumentList '/SP-','/CLOSEAPPLICATIONS','/RESTARTAPPLICATIONS' -Verb RunAs"};
}

std::vector<wchar_t> environmentWith(const wchar_t *environment, const std::wstring &name, const std::wstring &value)
{
    std::vector<std::wstring> entries;
    // Entries follow each other, each with its terminator, and an empty one ends the block. A null
    // environment simply contributes nothing.
    for (const wchar_t *entry = environment; entry && *entry; entry += wcslen(entry) + 1) {
        if (compareNames(entryName(entry), name) != CSTR_EQUAL)
            entries.emplace_back(entry);
    }
    entries.push_back(name + L"=" + value);
    std::stable_sort(entries.begin(), entries.end(), [](const std::wstring &a, const std::wstring &b) {
        return compareNames(entryName(a), entryName(b)) == CSTR_LESS_THAN;
    });
    std::vector<wchar_t> block;
    // The extra element copies each terminator; the null pushed afterwards ends the block, as in
    // A=1, null, B=2, null, null.
    for (const std::wstring &entry : entries)
        block.insert(block.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
    block.push_back(L'\0');
    return block;
}

// ---- the whole start -------------------------------------------------------------------------

InstallerStartResult startInstaller(const InstallerRelease &release, const InstallerStartSettings &settings)
{
    using Outcome = InstallerStartResult::Outcome;
    const HeldInstaller file(release.path);
    if (!file.isOpen()) {
        const DWORD error = file.openError();
        // A missing file counts as Damaged, so the user is told to retry the download; other open
        // errors, such as denied access, do not suggest that.
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return refused(missing ? Outcome::Damaged : Outcome::NotOpened,
                       "the installer cannot be opened (" + hexError(error) + ")");
    }
    if (!matchesRelease(file, release.sizeBytes, release.sha256))
        return refused(Outcome::Damaged, "size or digest differ from the release");
    if (const std::string refusal = signatureRefusal(file, settings.publisher); !refusal.empty())
        return refused(Outcome::NotOpened, refusal);

    const std::wstring folder = systemFolder();
    const std::wstring powerShell = !settings.powerShell.empty()
        ? settings.powerShell
        : folder + L"\\WindowsPowerShell\\v1.0\\powershell.exe";
    std::wstring commandLine = quotedArgument(powerShell);
    for (const std::wstring &argument : powerShellArguments())
        commandLine += L" " + quotedArgument(argument);

    wchar_t *own = GetEnvironmentStringsW();
    std::vector<wchar_t> environment = environmentWith(own, installerVariable, file.finalPath());
    if (own)
        FreeEnvironmentStringsW(own);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The program is named separately from the command line, so no search path is consulted.
    // CreateProcessW may write to the command line, which therefore has to be a mutable string.
    // The system folder is also the working directory, so the start is refused without it even
    // when settings name a PowerShell.
    if (folder.empty()
        || !CreateProcessW(powerShell.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                           CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(), folder.c_str(),
                           &startup, &process))
        return refused(Outcome::NotOpened, "PowerShell cannot be started (" + hexError(GetLastError()) + ")");
    // The installer stays held until PowerShell has handed it to Windows Setup.
    WaitForSingleObject(process.hProcess, INFINITE);
    // Starts as a failure, so an exit code that cannot be read is not taken for success.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (exitCode != 0)
        return refused(Outcome::NotOpened, "PowerShell ended with " + std::to_string(exitCode));
    return {Outcome::Started, {}, {}};
}

} // namespace host
