/*
 * Derives the reader's labels and button states from the providers set on ReaderChromeState, with
 * the ReaderChrome functions doing the wording. The object caches no text: its getters read the
 * providers afresh, and a provider's changed() is forwarded as the object's own so that QML
 * bindings read again. Replacing a provider emits sourcesChanged, which in turn emits changed. The
 * providers are held by QPointer and not owned, so each may be null at any time and the getters
 * check before using them.
 */
#include "widgets/reader/ReaderChrome.h"

#include "l10n/AppMessages.h"
#include "providers/AudioPlayerProvider.h"
#include "providers/FontProvider.h"
#include "providers/MainProvider.h"
#include "utils/BookNameMapping.h"
#include "utils/GeezNumberConverter.h"

namespace ReaderChrome {

namespace {
bool isAmharic(const QString &language) { return language == QLatin1String("am"); }
} // namespace

std::optional<BibleVersion> versionOrFirst(const QList<BibleVersion> &versions, const QString &id)
{
    for (const BibleVersion &version : versions) {
        if (version.id == id)
            return version;
    }
    // An empty list has to be caught here, because first() requires an element.
    if (versions.isEmpty())
        return std::nullopt;
    return versions.first();
}

QString chapterText(int chapter, bool useGeezNumbers, const QString &language)
{
    if (useGeezNumbers && isAmharic(language))
        return GeezNumberConverter::toGeez(chapter);
    return QString::number(chapter);
}

QString bookPillText(const std::optional<Verse> &verse, const QString &language, bool useGeezNumbers)
{
    // With no verse the pill shows chapter 1 of Genesis, its name still localized.
    const QString book = verse ? verse->book() : QStringLiteral("Genesis");
    const int chapter = verse ? verse->chapter() : 1;
    return localizedBookName(book, language) + QLatin1Char(' ') + chapterText(chapter, useGeezNumbers, language);
}

QString searchLabel(const QString &language)
{
    return AppMessages::lookup(language, QStringLiteral("reader_search"));
}

QString splitViewTooltip(const QString &language, bool splitViewOn)
{
    return AppMessages::lookup(language, splitViewOn ? QStringLiteral("reader_single_view") : QStringLiteral("reader_split_view"));
}

QString historyTooltip(const QString &language)
{
    return AppMessages::lookup(language, QStringLiteral("reader_history"));
}

QString passageLabel(const std::optional<Verse> &verse, const QString &language)
{
    if (!verse)
        return AppMessages::lookup(language, QStringLiteral("reader_choose_passage"));
    return localizedBookName(verse->book(), language) + QLatin1Char(' ') + QString::number(verse->chapter());
}

QString chapterLabel(int chapter, const QString &language, bool useGeezNumbers)
{
    return AppMessages::lookup(language, QStringLiteral("reader_chapter"),
                               {{QStringLiteral("number"), chapterText(chapter, useGeezNumbers, language)}});
}

} // namespace ReaderChrome

ReaderChromeState::ReaderChromeState(QObject *parent) : QObject(parent)
{
    // Chaining the signals means that a new or cleared source also refreshes the properties that
    // only notify through changed.
    connect(this, &ReaderChromeState::sourcesChanged, this, &ReaderChromeState::changed);
}

void ReaderChromeState::follow(QObject *source)
{
    // The string-based connect works on a plain QObject pointer, but the signal is looked up at
    // run time: each source class must declare changed() without arguments, or the connection
    // fails with only a warning. UniqueConnection prevents a second forward from the same source.
    if (source)
        connect(source, SIGNAL(changed()), this, SIGNAL(changed()), Qt::UniqueConnection);
    // Emitted for a null source too, so that clearing a provider updates the bindings.
    emit sourcesChanged();
}

void ReaderChromeState::setMainProvider(MainProvider *provider)
{
    if (provider == m_main)
        return;
    // Drops every connection from the old provider to this object; otherwise its changes would go
    // on triggering refreshes.
    if (m_main)
        disconnect(m_main, nullptr, this, nullptr);
    // Stored before follow, because follow emits at once and directly connected readers must
    // already see the new provider.
    m_main = provider;
    follow(provider);
}

void ReaderChromeState::setFontProvider(FontProvider *provider)
{
    if (provider == m_fonts)
        return;
    // The old source is released before the new one is followed, as in setMainProvider.
    if (m_fonts)
        disconnect(m_fonts, nullptr, this, nullptr);
    m_fonts = provider;
    follow(provider);
}

void ReaderChromeState::setAudioPlayer(AudioPlayerProvider *player)
{
    if (player == m_audio)
        return;
    if (m_audio)
        disconnect(m_audio, nullptr, this, nullptr);
    m_audio = player;
    follow(player);
}

bool ReaderChromeState::useGeezNumbers() const
{
    // Without a font provider, numbers are written in ordinary digits.
    return m_fonts && m_fonts->useGeezNumbers();
}

QString ReaderChromeState::language() const
{
    if (!m_main)
        return {};
    // When the selected id is not listed, the first version's language is used, so the labels can
    // have a language before the selection matches an entry.
    const std::optional<BibleVersion> version =
        ReaderChrome::versionOrFirst(m_main->availableVersions(), m_main->selectedVersion());
    return version ? version->language : QString();
}

QString ReaderChromeState::versionName() const
{
    if (!m_main)
        return {};
    const std::optional<BibleVersion> version =
        ReaderChrome::versionOrFirst(m_main->availableVersions(), m_main->selectedVersion());
    return version ? version->name : QString();
}

QString ReaderChromeState::bookPillText() const
{
    if (!m_main)
        return {};
    return ReaderChrome::bookPillText(m_main->currentVerse(), language(), useGeezNumbers());
}

bool ReaderChromeState::splitView() const
{
    return m_main && m_main->isSplitView();
}

QString ReaderChromeState::passageLabel() const
{
    if (!m_main)
        return {};
    // Only the selected version's own entry counts here; without one the names are English.
    const std::optional<BibleVersion> version = m_main->availableVersion(m_main->selectedVersion());
    return ReaderChrome::passageLabel(m_main->currentVerse(), version ? version->language : QStringLiteral("en"));
}

QString ReaderChromeState::desktopVersionLabel() const
{
    if (!m_main)
        return {};
    const std::optional<BibleVersion> version = m_main->availableVersion(m_main->selectedVersion());
    // Unlike versionName, this does not fall back to the first version: a selected id without an
    // entry is shown as it is.
    return version ? version->name : m_main->selectedVersion();
}

int ReaderChromeState::chapterNumber() const
{
    if (!m_main)
        return 1;
    if (const std::optional<Verse> &verse = m_main->currentVerse())
        return verse->chapter();
    // With no current verse the number comes from the zero-based index, so index 0 gives 1.
    return m_main->currentIndex() + 1;
}

QString ReaderChromeState::chapterLabel() const
{
    return ReaderChrome::chapterLabel(chapterNumber(), language(), useGeezNumbers());
}

bool ReaderChromeState::canGoPrevious() const
{
    return m_main && m_main->currentIndex() > 0;
}

bool ReaderChromeState::canGoNext() const
{
    // With three chapters, indexes 0 and 1 can move on and 2 cannot. The size is signed, so an
    // empty list gives -1 and index 0 correctly has no next chapter.
    return m_main && m_main->currentIndex() < m_main->chapterKeys().size() - 1;
}

QString ReaderChromeState::audioSource() const
{
    if (!m_main)
        return {};
    // The source depends on both the selected id and the language, and that language may come from
    // the first version when the id is not listed.
    return AudioPlayerProvider::audioSourceFor(m_main->selectedVersion(), language());
}

bool ReaderChromeState::hasAudio() const
{
    if (!m_main || !m_main->currentVerse())
        return false;
    const QString source = audioSource();
    // An empty source means there is no audio for this version and language, and the chapter is
    // then not looked up.
    return !source.isEmpty()
        && AudioPlayerProvider::hasAudio(source, m_main->currentVerse()->book(), language(), chapterNumber());
}

bool ReaderChromeState::audioPlaying() const
{
    if (!m_main || !m_audio || !m_main->currentVerse())
        return false;
    // Both conditions are needed: a player busy with another chapter does not mark this one as
    // playing.
    return m_audio->isCurrent(m_main->currentVerse()->book(), chapterNumber()) && m_audio->isPlaying();
}

void ReaderChromeState::playAudio()
{
    // hasAudio has already established that the main provider and a current verse exist, so the
    // call below can dereference both.
    if (!m_audio || !hasAudio())
        return;
    m_audio->openAndPlay(m_main->currentVerse()->book(), language(), chapterNumber(), audioSource());
}
