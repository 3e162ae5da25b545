/*
 * Keeps the state of an open version sheet in a few hashes keyed by version id and has refresh()
 * rebuild the chips and rows from them. open() sets early readiness marks and starts checkReady();
 * runDownload() carries a download from start to result while follow() feeds its progress in
 * between. Both coroutines can outlast the sheet, so after a suspension they test the guarded
 * pointer and m_shown before touching its members. The two subclasses supply the selected id, the
 * excluded id and the reaction to a tap through virtual methods.
 */
#include "widgets/versions/VersionSheetState.h"

#include "l10n/AppMessages.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "providers/VersionSwitch.h"
#include "services/DownloadService.h"
#include "services/FetchVerses.h"
#include "utils/PageController.h"
#include "widgets/common/MessageHost.h"
#include "widgets/versions/VersionList.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

using namespace std::chrono_literals;

// These names are the roles that QML delegates read. The id goes out as "versionId" because `id`
// is reserved in QML.
VersionSheetRowModel::VersionSheetRowModel(QObject *parent)
    : RowListModel(
          {
              {"header", &VersionSheetRow::header},
              {"versionId", &VersionSheetRow::id},
              {"name", &VersionSheetRow::name},
              {"description", &VersionSheetRow::description},
              {"languageBadge", &VersionSheetRow::languageBadge},
              {"count", &VersionSheetRow::count},
              {"selected", &VersionSheetRow::selected},
              {"ready", &VersionSheetRow::ready},
              {"updatable", &VersionSheetRow::updatable},
              {"downloading", &VersionSheetRow::downloading},
              {"progress", &VersionSheetRow::progress},
              {"progressText", &VersionSheetRow::progressText},
              {"trailing", &VersionSheetRow::trailing},
              {"coverLabel", &VersionSheetRow::coverLabel},
              {"coverColor", &VersionSheetRow::coverColor},
              {"coverImage", &VersionSheetRow::coverImage},
          },
          parent)
{
}

VersionSheetState::VersionSheetState(QObject *parent) : QObject(parent) {}

VersionSheetState::~VersionSheetState()
{
    // ~QObject would cut the connections only after the members here are destroyed; cutting them
    // first keeps a progress record from reaching a half-destroyed sheet.
    m_shown = false;
    QObject::disconnect(m_lastSubscription);
    for (const QMetaObject::Connection &subscription : std::as_const(m_subscriptions))
        QObject::disconnect(subscription);
}

void VersionSheetState::setMainProvider(MainProvider *provider)
{
    if (setIfChanged(m_mainProvider, provider))
        refresh();
}

void VersionSheetState::setQuery(const QString &text)
{
    // VersionList::Filter expects a trimmed query: "  am " becomes "am", and blank input becomes
    // empty, which lifts the text filter.
    const QString trimmed = text.trimmed();
    if (setIfChanged(m_query, trimmed))
        refresh();
}

void VersionSheetState::setLanguage(const QString &code)
{
    m_language = code;
    refresh();
}

std::optional<BibleVersion> VersionSheetState::versionById(const QString &id) const
{
    if (!m_mainProvider)
        return std::nullopt;
    return m_mainProvider->availableVersion(id);
}

void VersionSheetState::open()
{
    // m_opened is not reset by close(), so a state object opens once. Without a provider nothing
    // is marked, and a later call can still open it.
    if (m_opened || !m_mainProvider)
        return;
    m_opened = true;
    m_shown = true;
    // Text already held by the provider counts as ready for the first frame; checkReady() replaces
    // these marks with its own test.
    for (const BibleVersion &version : m_mainProvider->availableVersions()) {
        if (version.id == VersionList::builtInId || !m_mainProvider->versionVerses(version.id).isEmpty())
            m_ready[version.id] = true;
    }
    refresh();
    // The task runs on after its handle is dropped, so nobody waits for the checks.
    [[maybe_unused]] auto running = checkReady();
}

void VersionSheetState::close()
{
    // Downloads and subscriptions stay as they are; the progress handler and the coroutines see
    // the flag and leave the rows alone.
    m_shown = false;
}

QCoro::Task<> VersionSheetState::checkReady()
{
    // Both are taken before the first suspension: the sheet may be gone afterwards, and the local
    // copy of the list keeps the loops independent of the provider.
    QPointer<VersionSheetState> self(this);
    const QList<BibleVersion> versions = m_mainProvider->availableVersions();
    // The answers come a turn later, so that the sheet shows its first frame while it checks.
    co_await QCoro::sleepFor(0ms);
    if (!self || !m_shown)
        co_return;
    // This overwrites the marks from open() in both directions, so a version whose text was merely
    // in memory can become not ready again.
    for (const BibleVersion &version : versions)
        m_ready[version.id] = version.id == VersionList::builtInId || FetchVerses::isVersionReady(version.id);
    // Readiness is settled here, so showsNoVersions may turn true without waiting for the slower
    // update checks.
    m_checking = false;
    refresh();

    for (const BibleVersion &version : versions) {
        if (!self || !m_shown)
            co_return;
        if (version.id == VersionList::builtInId || !m_ready.value(version.id))
            continue;
        bool answer = false;
        try {
            answer = co_await DownloadService::hasRemoteUpdate(version.file);
        } catch (...) {
            // A failed check counts as no update, and the loop goes on with the next version.
            answer = false;
        }
        if (!self || !m_shown)
            co_return;
        // The version may have been deleted during the wait; its answer is then dropped.
        if (m_ready.value(version.id)) {
            m_hasUpdate[version.id] = answer;
            refresh();
        }
    }
}

bool VersionSheetState::isProtected(const QString &id) const
{
    // The selected row is protected even without a provider. The second pane's version counts only
    // in split view, since the provider may name one while the view is not split.
    if (!selectedId().isEmpty() && id == selectedId())
        return true;
    if (!m_mainProvider)
        return false;
    return id == m_mainProvider->selectedVersion()
        || (m_mainProvider->isSplitView() && id == m_mainProvider->secondaryVersion());
}

bool VersionSheetState::choose(const QString &id)
{
    // A version being replaced is still marked ready, so the progress test is what blocks a tap on
    // it.
    if (!m_shown || !m_ready.value(id) || m_progress.contains(id))
        return false;
    onChosen(id);
    return true;
}

void VersionSheetState::download(const QString &id)
{
    [[maybe_unused]] auto running = runDownload(id, false);
}

void VersionSheetState::update(const QString &id)
{
    if (!m_shown || !m_ready.value(id) || m_progress.contains(id))
        return;
    if (isProtected(id)) {
        MessageHost::instance().showTopTransientMessage();
        return;
    }
    [[maybe_unused]] auto running = runDownload(id, true);
}

void VersionSheetState::follow(const QString &id, const QString &fileName)
{
    DownloadStream *stream = DownloadService::progressStream(fileName);
    // The old subscription goes before the null test, so it is dropped even when there is no
    // stream to follow.
    if (followsOnlyLastDownload())
        QObject::disconnect(m_lastSubscription);
    else
        QObject::disconnect(m_subscriptions.take(id));
    if (!stream)
        return;
    const QMetaObject::Connection subscription =
        connect(stream, &DownloadStream::progress, this, [this, id](const DownloadProgress &record) {
            // The end of a download is handled by runDownload(), so final records are skipped. The
            // last test keeps a late record from putting a cancelled or finished row back into the
            // downloading state.
            if (!m_shown || record.done || record.failed() || !m_progress.contains(id))
                return;
            // 512 of 2048 bytes gives 0.25; a total of 0 or less gives -1, shown as connecting.
            m_progress[id] = record.total > 0 ? double(record.received) / double(record.total) : -1.0;
            refresh();
        });
    if (followsOnlyLastDownload())
        m_lastSubscription = subscription;
    else
        m_subscriptions.insert(id, subscription);
}

// The id is taken by value because the coroutine still uses it after suspending, when a caller's
// reference could dangle.
QCoro::Task<> VersionSheetState::runDownload(QString id, bool replacing)
{
    if (!m_shown)
        co_return;
    const std::optional<BibleVersion> version = versionById(id);
    if (!version)
        co_return;
    QPointer<VersionSheetState> self(this);
    QPointer<MainProvider> provider = m_mainProvider;
    // The entry in m_progress is what marks the row as downloading; it is set before the start so
    // that choose() and update() refuse the id from here on.
    m_progress[id] = -1.0;
    refresh();
    QFuture<QString> result = replacing ? DownloadService::startReplacingDownload(version->file)
                                        : DownloadService::startDownload(version->file);
    follow(id, version->file);

    bool succeeded = true;
    bool notSaved = false;
    try {
        co_await result;
    } catch (const DownloadNotSaved &) {
        succeeded = false;
        notSaved = true;
    } catch (...) {
        succeeded = false;
    }
    // The text in memory is the old copy's: forgotten once the new one is in, unless it is on screen
    // by now (it is then read again on its next load).
    if (succeeded && replacing) {
        // This runs before the shown test because the caches outlive the sheet. It uses only
        // locals, as `this` may already be destroyed.
        FetchVerses::evictCache(id);
        // Asked again now, since the reader may have switched to this version during the download.
        const bool onScreen = provider
            && (provider->selectedVersion() == id || (provider->isSplitView() && provider->secondaryVersion() == id));
        if (provider && !onScreen)
            provider->evictVersion(id);
    }
    if (!self || !m_shown)
        co_return;
    // In the other mode m_lastSubscription may already belong to a later download, so it is left
    // connected.
    if (!followsOnlyLastDownload())
        QObject::disconnect(m_subscriptions.take(id));
    m_progress.remove(id);
    // After a failure m_ready keeps its value: a failed update leaves the old copy selectable, a
    // failed first download leaves the row at "get".
    if (succeeded) {
        m_ready[id] = true;
        m_hasUpdate[id] = false;
    }
    refresh();
    if (!succeeded)
        MessageHost::instance().showSnackBar(notSaved ? AppMessages::instance().text(QStringLiteral("version_download_not_saved"),
                                                                                   {{QStringLiteral("version"), version->name}})
                                                      : failureText(version->name),
                                             snackBarDurationMs);
}

void VersionSheetState::refresh()
{
    const QList<BibleVersion> all = m_mainProvider ? m_mainProvider->availableVersions() : QList<BibleVersion>();
    // The chips come from the full list, so searching or picking a language does not make other
    // chips vanish.
    m_chips.setRows(VersionList::languageChips(all, m_language));

    VersionList::Filter filter;
    filter.query = m_query;
    filter.language = m_language;
    filter.excludedId = excludedId();
    filter.lowerCaseCode = lowerCasesLanguageCode();
    const QList<BibleVersion> kept = VersionList::filtered(all, filter);
    // Counts versions without the section headers; showsNoVersions depends on it.
    m_visibleCount = int(kept.size());

    const QString selected = selectedId();
    QList<VersionSheetRow> rows;
    for (const VersionList::SectionRows &section : VersionList::sections(kept, m_ready)) {
        VersionSheetRow header;
        header.header = true;
        header.id = header.name = VersionList::sectionLabel(section.section);
        header.count = int(section.versions.size());
        rows.append(header);
        for (const BibleVersion &version : section.versions) {
            VersionSheetRow row;
            row.id = version.id;
            row.name = version.name;
            row.description = version.description;
            row.languageBadge = version.language.toUpper();
            row.selected = !selected.isEmpty() && version.id == selected;
            row.ready = m_ready.value(version.id);
            row.updatable = m_hasUpdate.value(version.id);
            row.downloading = m_progress.contains(version.id);
            if (row.downloading) {
                row.progress = m_progress.value(version.id).value_or(-1.0);
                row.progressText = VersionList::progressText(row.progress);
            }
            // The first match wins: a selected, ready version with an update shows "update", not
            // "check". Any downloading row, ready or not, falls through to "cancel" or "spinner".
            if (row.updatable && row.ready && !row.downloading)
                row.trailing = QStringLiteral("update");
            else if (row.selected && row.ready && !row.downloading)
                row.trailing = QStringLiteral("check");
            else if (row.ready && !row.downloading)
                row.trailing = QStringLiteral("chevron");
            else if (row.downloading)
                row.trailing = offersCancel() ? QStringLiteral("cancel") : QStringLiteral("spinner");
            else
                row.trailing = QStringLiteral("get");
            row.coverLabel = VersionList::coverLabel(version.id);
            row.coverColor = VersionList::coverColor(version.id);
            row.coverImage = version.coverImage;
            rows.append(row);
        }
    }
    m_rows.setRows(rows);
    // Emitted last, so that whoever reads the properties on this signal finds the rows and the
    // count already new.
    emit changed();
}

// ---- the reader's sheet ----

void VersionSelectorSheetState::setPageController(QObject *controller)
{
    m_pageController = controller;
    emit changed();
}

QString VersionSelectorSheetState::selectedId() const
{
    return m_mainProvider ? m_mainProvider->selectedVersion() : QString();
}

QString VersionSelectorSheetState::failureText(const QString &name) const
{
    return AppMessages::instance().text(QStringLiteral("version_download_failed_check"), {{QStringLiteral("version"), name}});
}

void VersionSelectorSheetState::onChosen(const QString &id)
{
    // The switch is not awaited: closeRequested goes out while it may still be running. The cast
    // yields null if the object is not a PageController.
    [[maybe_unused]] auto switching =
        VersionSwitch::handleVersionChange(id, m_mainProvider, qobject_cast<PageController *>(m_pageController));
    emit closeRequested();
}

void VersionSelectorSheetState::cancel(const QString &id)
{
    const std::optional<BibleVersion> version = versionById(id);
    if (!version)
        return;
    DownloadService::cancelDownload(version->file);
    // The row leaves the downloading state at once, without waiting for runDownload() to see the
    // end.
    m_progress.remove(id);
    refresh();
}

bool VersionSelectorSheetState::canManage(const QString &id) const
{
    // The upper-casing makes "amh" count as the built-in version too.
    return m_ready.value(id) && !m_progress.contains(id) && id.toUpper() != VersionList::builtInId;
}

void VersionSelectorSheetState::redownload(const QString &id)
{
    // Refuses silently, where update() shows a message for a protected version.
    if (!isShown() || !canManage(id) || isProtected(id))
        return;
    [[maybe_unused]] auto running = runDownload(id, true);
}

void VersionSelectorSheetState::remove(const QString &id)
{
    const std::optional<BibleVersion> version = versionById(id);
    if (!version || !canManage(id) || isProtected(id))
        return;
    DownloadService::clearFile(version->file);
    FetchVerses::evictCache(id);
    if (m_mainProvider)
        m_mainProvider->evictVersion(id);
    // The deletion above takes effect even when the sheet is closed; only the marks, rows and
    // message depend on it being shown.
    if (!isShown())
        return;
    // Without this mark the next refresh moves the row from MyBibles to Suggested or Available.
    m_ready[id] = false;
    m_hasUpdate[id] = false;
    refresh();
    MessageHost::instance().showSnackBar(AppMessages::instance().text(QStringLiteral("version_deleted"), {{QStringLiteral("version"), version->name}}), snackBarDurationMs);
}

// ---- the callback sheet ----

void VersionSelectionSheetState::setSelectedVersionId(const QString &id)
{
    m_selectedVersionId = id;
    refresh();
}

void VersionSelectionSheetState::setOtherVersionId(const QString &id)
{
    // The refresh drops this version from the rows, though its language keeps its chip.
    m_otherVersionId = id;
    refresh();
}

QString VersionSelectionSheetState::failureText(const QString &name) const
{
    return AppMessages::instance().text(QStringLiteral("version_download_failed"), {{QStringLiteral("version"), name}});
}
