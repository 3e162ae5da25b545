/*
 * Reads a JSON feed from the account server, decides whether it offers a newer Windows build, and
 * downloads and launches that installer. A check passes through runCheck and parse, which yields a
 * release only after its metadata and address have been tested. The download goes into a new
 * folder under a temporary name and gets its final name once size and SHA-256 match the release;
 * installing repeats that test before the launcher is called. Overlapping checks share one request
 * and its outcome. Failures are raised as UpdateError with a kind or, for transport and some
 * format problems, as AppError.
 */
#include "services/DesktopUpdateService.h"
#include "services/UpdateCheckFlight.h"

#include "config/BuildConfig.h"
#include "config/ServerAddresses.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/HttpClient.h"
#include "platform/InstallerLauncher.h"
#include "platform/PreferenceStore.h"
#include "utils/OutsideText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QCoro/QCoroSignal>

namespace {

using Kind = UpdateError::Kind;

DesktopUpdateService::Timeouts &updateTimeouts()
{
    static DesktopUpdateService::Timeouts timeouts;
    return timeouts;
}

// Without a value the build number compiled into the program counts.
std::optional<qint64> &runningBuildOverride()
{
    static std::optional<qint64> build;
    return build;
}

UpdateCheckFlight &checkFlight()
{
    static UpdateCheckFlight flight;
    return flight;
}

bool isWholeNumber(const OJson *value)
{
    // Tells whole numbers by their JSON type, not their value: 120 passes, 120.0 and the text
    // "120" do not. A missing member comes as a null pointer and is refused too.
    return value && (value->is_number_integer() || value->is_number_unsigned());
}

int updatePortFor(const QString &scheme)
{
    // Supplies the port an address leaves out, so that an https address without one equals the
    // same address with 443. Other schemes have none and give -1.
    return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
}

// The configured account server, when it may serve updates: https, or http on a loopback address.
std::optional<QUrl> updateServer()
{
    const QUrl base(ServerAddresses::accountServerBase(), QUrl::StrictMode);
    return HttpClient::isSafeAddress(base) ? std::optional<QUrl>(base) : std::nullopt;
}

// The path as a server may read it: percent-encodings decoded (an encoded slash is a slash, and so is
// a backslash) and its dot segments resolved, as "/downloads/../x/..%2fa.exe" is "/a.exe".
QString resolvedPath(const QUrl &url)
{
    // A pass that changes the path also shortens it, so the decoding loop ends. Backslashes are
    // replaced only after it, which covers encoded ones as well.
    QString path = url.path(QUrl::FullyEncoded);
    // Decoded while anything is left to decode: "%252f" is a slash to a server that decodes twice.
    for (QString decoded; (decoded = QUrl::fromPercentEncoding(path.toUtf8())) != path;)
        path = decoded;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList segments;
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Goes back one segment, and at the root does nothing. "/downloads/v2/../a.exe" collects
        // downloads and v2, loses v2 and becomes "/downloads/a.exe", while "/../a.exe" becomes
        // "/a.exe".
        if (segment == QLatin1String("..")) {
            if (!segments.isEmpty())
                segments.removeLast();
        } else if (segment != QLatin1String(".")) {
            segments.append(segment);
        }
    }
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QCoro::Task<std::optional<AppUpdateInfo>> runCheck(bool force)
{
    PreferenceStore &store = PreferenceStore::instance();
    if (!force) {
        const qint64 last = store.getInt(DesktopUpdateService::lastCheckKey).value_or(0);
        // A check skipped for being too early looks to the caller like one that found no newer
        // release.
        if (Clock::nowMs() - last < DesktopUpdateService::checkIntervalMs)
            co_return std::nullopt;
    }
    const QUrl url = DesktopUpdateService::feedUrl();
    // The feed address is built from the same server base, so a base that may not serve updates
    // stops the check before any request is sent.
    if (!updateServer())
        throw UpdateError(Kind::Format, QStringLiteral("Invalid desktop update URL."));
    const DesktopUpdateService::Timeouts timeouts = updateTimeouts();
    HttpOptions options;
    options.headers = {{"Cache-Control", "no-cache"}};
    options.maxRedirects = 0;
    options.maxBodyBytes = DesktopUpdateService::maxFeedBytes;
    options.inactivityTimeout = timeouts.feedHead; // the reply's head, then each share of the body
    options.timeout = timeouts.feedHead + timeouts.feedBody;
    const HttpResponse response = co_await HttpClient::get(url, options);
    // An oversized reply, an error status and a successful status other than 200, such as 204, all
    // count as a feed that cannot be read. Time-outs and connection failures keep their own text
    // below.
    if (response.error == HttpError::TooLarge || response.error == HttpError::HttpStatus
        || (response.ok() && response.status != 200))
        throw UpdateError(Kind::Http, QStringLiteral("Could not read the desktop update feed."));
    if (!response.ok())
        throw AppError(response.errorText);
    const std::optional<OJson> feed = Json::parse(response.body);
    if (!feed)
        throw AppError(QStringLiteral("The desktop update feed is not JSON."));
    if (!feed->is_object())
        throw AppError(QStringLiteral("The desktop update feed is not a JSON object."));
    std::optional<AppUpdateInfo> release = DesktopUpdateService::parse(*feed, DesktopUpdateService::runningBuildNumber());
    // Reached only when the feed was read and parsed. A failed check leaves the old time in place,
    // so the next unforced call may try again at once; a forced check that succeeds restarts the
    // interval too.
    store.setInt(DesktopUpdateService::lastCheckKey, Clock::nowMs());
    co_return release;
}

// Removes what a failed download left: the .part file and its folder.
void removeDownload(const QString &folder)
{
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

// Throws the failure a finished transfer of the installer stands for; returns when it succeeded.
void checkDownload(const HttpResponse &response, const AppUpdateInfo &release, bool lengthDiffers)
{
    // Comes before the error switch because a transfer cancelled for its length ends with an error
    // of its own, which would hide the real reason. A negative declared length means that the
    // server gave none.
    if (lengthDiffers || (response.status == 200 && response.declaredLength() >= 0 && response.declaredLength() != release.sizeBytes))
        throw UpdateError(Kind::Format, QStringLiteral("Update download size does not match the release."));
    switch (response.error) {
    case HttpError::None:
        if (response.status != 200)
            throw UpdateError(Kind::Http, QStringLiteral("Update download failed."));
        return;
    case HttpError::TooManyRedirects:
        throw UpdateError(Kind::Http, QStringLiteral("Invalid update redirect."));
    case HttpError::RedirectRejected:
        // A redirect that names no target is a faulty reply. One that names a target isTrusted
        // refuses is reported as an invalid address instead.
        if (isRedirectStatus(response.status) && response.header("Location").trimmed().isEmpty())
            throw UpdateError(Kind::Http, QStringLiteral("Invalid update redirect."));
        throw UpdateError(Kind::Format, QStringLiteral("Invalid desktop update URL."));
    // The body limit of the transfer is the release's own size, so a single byte more ends up
    // here.
    case HttpError::TooLarge:
        throw UpdateError(Kind::Format, QStringLiteral("Update download exceeds expected size."));
    case HttpError::HttpStatus:
        throw UpdateError(Kind::Http, QStringLiteral("Update download failed."));
    default:
        throw AppError(response.errorText); // time-outs and connection failures pass on as they are
    }
}

} // namespace

void DesktopUpdateService::setTimeouts(Timeouts timeouts)
{
    updateTimeouts() = timeouts;
}

DesktopUpdateService::Timeouts DesktopUpdateService::timeouts()
{
    return updateTimeouts();
}

QUrl DesktopUpdateService::feedUrl()
{
    return QUrl(ServerAddresses::accountServerBase() + QStringLiteral("/downloads/desktop-updates.json"));
}

qint64 DesktopUpdateService::runningBuildNumber()
{
    return runningBuildOverride().value_or(qint64(buildconfig::buildNumber));
}

void DesktopUpdateService::setRunningBuildForTests(std::optional<qint64> build)
{
    runningBuildOverride() = build;
}

QCoro::Task<std::optional<AppUpdateInfo>> DesktopUpdateService::check(bool force)
{
    UpdateCheckFlight &flight = checkFlight();
    // A caller arriving during a check waits for its end and takes over its outcome, whatever its
    // own force argument says.
    if (flight.running) {
        co_await qCoro(&flight, &UpdateCheckFlight::finished);
    } else {
        flight.running = true;
        try {
            flight.outcome = co_await runCheck(force);
        } catch (...) {
            // The exception is stored rather than passed on directly, so that waiting callers get
            // it as well and the running flag is cleared on this path too.
            flight.outcome = std::current_exception();
        }
        // Cleared before the signal, so that a check started in response to it begins a new
        // request instead of waiting for a signal that has already gone out.
        flight.running = false;
        emit flight.finished();
    }
    if (const auto *error = std::get_if<std::exception_ptr>(&flight.outcome))
        std::rethrow_exception(*error);
    co_return std::get<std::optional<AppUpdateInfo>>(flight.outcome);
}

bool DesktopUpdateService::isTrusted(const QUrl &url)
{
    const std::optional<QUrl> server = updateServer();
    if (!server || !url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // Scheme, host and port must equal the server's, and the address may carry neither user
    // information nor a fragment. The path is compared after resolving, so "/downloads/../a.exe"
    // fails as "/a.exe". The bare folder fails too, because resolving removes its closing slash.
    return scheme == server->scheme().toLower()
        && url.host().compare(server->host(), Qt::CaseInsensitive) == 0
        && url.port(updatePortFor(scheme)) == server->port(updatePortFor(scheme))
        && url.userInfo().isEmpty() && !url.hasFragment()
        && resolvedPath(url).startsWith(QLatin1String("/downloads/"));
}

QUrl DesktopUpdateService::trustedUrl(const QString &text)
{
    // Strict parsing refuses malformed text where Qt's default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        throw UpdateError(Kind::Format, url.errorString());
    if (!isTrusted(url))
        throw UpdateError(Kind::Format, QStringLiteral("Invalid desktop update URL."));
    return url;
}

std::optional<AppUpdateInfo> DesktopUpdateService::parse(const OJson &feed, qint64 runningBuild)
{
    const OJson *schema = Json::member(feed, "schema_version");
    // Compared as a double, so 1 and 1.0 are both accepted, while the text "1" is not.
    if (!schema || !schema->is_number() || schema->get<double>() != 1)
        throw UpdateError(Kind::Format, QStringLiteral("Unsupported desktop update feed."));
    const OJson *platforms = Json::member(feed, "platforms");
    if (!platforms || !platforms->is_object())
        throw AppError(QStringLiteral("The desktop update feed has no platforms object."));
    const OJson *windows = Json::member(*platforms, "windows");
    // A feed without a Windows entry, or with null there, offers nothing for this platform and is
    // no error.
    if (!windows || windows->is_null())
        return std::nullopt;
    if (!windows->is_object())
        throw AppError(QStringLiteral("The desktop update feed's windows entry is not an object."));

    const OJson *build = Json::member(*windows, "build_number");
    const QString version = OutsideText::line(Json::stringMember(*windows, "version").value_or(QString()));
    const std::optional<QString> sha256 = Json::stringMember(*windows, "sha256");
    const OJson *size = Json::member(*windows, "size_bytes");
    static const QRegularExpression hex64(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // The tests run from left to right, so a number is read only after its type has been checked.
    // Version text that is empty after cleaning, a hash of other than 64 hex digits, or a size of
    // 0 each make the release incomplete.
    const bool complete = isWholeNumber(build) && build->get<qint64>() > 0 && !version.isEmpty() && sha256
        && hex64.match(*sha256).hasMatch() && isWholeNumber(size) && size->get<qint64>() >= 1
        && size->get<qint64>() <= maxInstallerBytes;
    if (!complete)
        throw UpdateError(Kind::Format, QStringLiteral("Incomplete desktop release metadata."));

    const OJson *urlValue = Json::member(*windows, "url");
    if (!urlValue || !urlValue->is_string())
        throw AppError(QStringLiteral("The desktop release has no url text."));
    const QUrl url = trustedUrl(QString::fromStdString(urlValue->get<std::string>()));
    // The comparison is case-sensitive: a path ending in ".EXE" is refused.
    if (!url.path().endsWith(QLatin1String(".exe")))
        throw UpdateError(Kind::Format, QStringLiteral("Incorrect desktop installer format."));

    const qint64 buildNumber = build->get<qint64>();
    // Compared after the metadata and address tests, so errors in those show even when the program
    // is up to date. With build 42 running, a feed with 42 gives nothing and one with 43 gives the
    // release.
    if (runningBuild >= buildNumber)
        return std::nullopt;
    const OJson *notes = Json::member(*windows, "release_notes");
    // Notes may be missing or null and then become empty text; a value of another type is an
    // error.
    if (notes && !notes->is_null() && !notes->is_string())
        throw AppError(QStringLiteral("The desktop release notes are not text."));

    AppUpdateInfo info;
    info.buildNumber = buildNumber;
    info.version = version;
    info.url = url.toString();
    info.releaseNotes = notes && notes->is_string() ? OutsideText::lines(Json::toQ(notes->get_ref<const std::string &>())) : QString();
    info.sha256 = sha256->toLower();
    info.sizeBytes = size->get<qint64>();
    return info;
}

void DesktopUpdateService::verifyFile(const QString &path, const AppUpdateInfo &release)
{
    QFile file(path);
    // The size is compared first, so a file of the wrong length is neither opened nor hashed. A
    // missing file has size 0, which no release from parse can have.
    bool matches = file.size() == release.sizeBytes && file.open(QIODevice::ReadOnly);
    if (matches) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // The file is hashed as a stream, not loaded whole, and a read error counts as a mismatch.
        // toHex writes lower case, hence the lower-casing of the expected value.
        matches = hash.addData(&file) && QString::fromLatin1(hash.result().toHex()) == release.sha256.toLower();
    }
    if (!matches)
        throw UpdateError(Kind::Format, QStringLiteral("The update download is incomplete or damaged. Please retry."));
}

QCoro::Task<QString> DesktopUpdateService::download(AppUpdateInfo release, std::function<void(qint64, qint64)> onProgress)
{
    const QString downloads = Folders::downloads();
    if (downloads.isEmpty() || !QFileInfo(downloads).isDir())
        throw UpdateError(Kind::FileSystem, QStringLiteral("Downloads folder unavailable."));
    // The release comes from the caller, so its address is tested again here, before a folder is
    // made that would have to be removed.
    const QUrl start = trustedUrl(release.url);

    // The X's are replaced with random characters, which gives each download a folder of its own.
    QTemporaryDir made(QDir(downloads).filePath(QStringLiteral("Veltrane-update-XXXXXX")));
    if (!made.isValid())
        throw UpdateError(Kind::FileSystem, QStringLiteral("Could not create the update folder: ") + made.errorString());
    // The folder must outlive this object because the finished installer stays in it. From here
    // on, failures remove it in the catch block.
    made.setAutoRemove(false);
    const QString folder = made.path();
    const QString finalPath = QDir(folder).filePath(QStringLiteral("Veltrane-%1.exe").arg(release.buildNumber));
    // The temporary name lasts until the size and hash have been checked, so an interrupted
    // transfer never carries the installer's name.
    const QString partPath = finalPath + QStringLiteral(".part");

    try {
        auto cancel = std::make_shared<HttpCancel>();
        bool lengthDiffers = false;
        HttpOptions options;
        options.maxRedirects = 5;
        options.allowRedirect = [](const QUrl &target) { return isTrusted(target); };
        options.inactivityTimeout = updateTimeouts().installerGap;
        options.maxBodyBytes = release.sizeBytes;
        options.cancel = cancel;
        const qint64 expected = release.sizeBytes;
        // The flag is captured by reference; it lives in this coroutine, which stays suspended
        // while the transfer runs. The cancel object is shared with the options.
        options.onProgress = [&lengthDiffers, cancel, expected, onProgress](qint64 received, qint64 declared) {
            // For a release of 1000 bytes, a declared 900 ends the transfer at once instead of
            // after the whole body. An undeclared length is let through, and verifyFile then
            // decides by the file itself.
            if (declared >= 0 && declared != expected) {
                lengthDiffers = true;
                cancel->cancel();
                return;
            }
            if (onProgress)
                onProgress(received, expected);
        };
        const HttpResponse response = co_await HttpClient::download(start, partPath, options);
        checkDownload(response, release, lengthDiffers);
        verifyFile(partPath, release);
        // QFile::rename does not overwrite, so a file already under the final name would make it
        // fail.
        QFile::remove(finalPath);
        if (!QFile::rename(partPath, finalPath))
            throw UpdateError(Kind::FileSystem, QStringLiteral("Could not move the update into place: ") + finalPath);
    } catch (...) {
        removeDownload(folder);
        throw;
    }
    co_return finalPath;
}

QCoro::Task<> DesktopUpdateService::install(QString path, AppUpdateInfo release)
{
    // The file may have changed on disk since the download, so it is hashed again; a mismatch
    // throws before anything is launched.
    verifyFile(path, release);
    co_await InstallerLauncher::instance().launch(path);
}
