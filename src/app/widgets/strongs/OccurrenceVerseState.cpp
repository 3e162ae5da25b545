/*
 * Holds one occurrence of a Strong's word: loads the verse's English and Amharic texts, decides by
 * language which of them are shown, and copies, shares or opens the verse. A changed occurrence,
 * language or provider calls load, which empties both texts, starts loadTexts and accepts the
 * result only if no later load has begun. Labels and text blocks are worked out from this state on
 * each read. The occurrence names its book in English, and the name is translated to the selected
 * version's language for labels and navigation.
 */
#include "widgets/strongs/OccurrenceVerseState.h"

#include "platform/SetIfChanged.h"
#include "platform/ShareService.h"
#include "providers/MainProvider.h"
#include "providers/NavigationService.h"
#include "services/StrongsService.h"
#include "utils/BookAbbreviations.h"
#include "utils/BookNameMapping.h"
#include "widgets/common/MessageHost.h"
#include "widgets/strongs/DeliverWhileAlive.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
// No value means that no text was found or its load failed; an empty string is a text that came
// back empty. amharicBlock has a different message for each case.
struct Texts
{
    std::optional<QString> kjv;
    std::optional<QString> amharic;
};

// Loads both texts; a text whose load fails counts as none.
QCoro::Task<Texts> loadTexts(QString book, int chapter, int verse, std::optional<QString> givenKjv,
                             QPointer<MainProvider> provider)
{
    Texts texts;
    texts.kjv = givenKjv;
    try {
        // A text that came with the occurrence spares the request; a missing or empty one is
        // loaded.
        if (!texts.kjv || texts.kjv->isEmpty())
            texts.kjv = co_await StrongsService::getKjvVerseText(book, chapter, verse);
    } catch (const std::exception &e) {
        // Drops an empty given text too, so that a failed load leaves no value at all.
        texts.kjv.reset();
        debugLog(QStringLiteral("Strong's occurrence: the KJV text could not be loaded: ") + errorText(e));
    }
    // Has its own try block so that a failure of one text does not cost the other.
    try {
        // The provider may have gone while the KJV text was awaited, so the QPointer is checked
        // here; without a provider the service gets an empty list.
        QCoro::Task<std::optional<QString>> amharic = StrongsService::getAmharicVerseText(
            book, chapter, verse, provider ? provider->loadedVersesIn(QStringLiteral("am")) : QList<Verse>());
        texts.amharic = co_await std::move(amharic);
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Strong's occurrence: the Amharic text could not be loaded: ") + errorText(e));
    }
    co_return texts;
}

QString reference(const QString &bookName, int chapter, int verse)
{
    return QStringLiteral("%1 %2:%3").arg(bookName).arg(chapter).arg(verse);
}
} // namespace

OccurrenceVerseState::OccurrenceVerseState(QObject *parent) : QObject(parent)
{
}

void OccurrenceVerseState::setOccurrence(const QVariantMap &occurrence)
{
    if (setIfChanged(m_occurrence, occurrence))
        load();
}

void OccurrenceVerseState::setLanguage(const QString &language)
{
    if (setIfChanged(m_language, language))
        load();
}

void OccurrenceVerseState::setMainProvider(MainProvider *provider)
{
    if (setIfChanged(m_provider, provider))
        load(); // the Amharic text comes from the provider's verses
}

QString OccurrenceVerseState::book() const
{
    return m_occurrence.value(QStringLiteral("book")).toString();
}

int OccurrenceVerseState::chapter() const
{
    return m_occurrence.value(QStringLiteral("chapter")).toInt();
}

int OccurrenceVerseState::verse() const
{
    return m_occurrence.value(QStringLiteral("verse")).toInt();
}

void OccurrenceVerseState::load()
{
    // Raised before the check for an empty occurrence, so that clearing the occurrence also makes
    // an answer still on its way outdated. The texts are emptied and announced first, so the
    // previous verse's text does not stand under the new reference.
    const int load = ++m_load;
    m_loaded = false;
    m_textKjv.reset();
    m_textAmh.reset();
    emit changed();
    if (m_occurrence.isEmpty())
        return;
    const QVariant given = m_occurrence.value(QStringLiteral("text"));
    const std::optional<QString> givenKjv = given.isValid() ? std::optional<QString>(given.toString()) : std::nullopt;
    deliverWhileAlive<OccurrenceVerseState, Texts>(
        this, loadTexts(book(), chapter(), verse(), givenKjv, m_provider), QStringLiteral("Strong's occurrence: "),
        [load](OccurrenceVerseState *card, const std::optional<Texts> &texts) {
            if (load != card->m_load)
                return; // a later occurrence or language is loading
            // The result itself is missing only when loadTexts as a whole failed. The card then
            // has no texts but still counts as loaded, so it can show its messages instead of
            // waiting on.
            card->m_textKjv = texts ? texts->kjv : std::nullopt;
            card->m_textAmh = texts ? texts->amharic : std::nullopt;
            card->m_loaded = true;
            emit card->changed();
        });
}

// The language stays English without a provider, or when the selected version is not among the
// available ones.
QString OccurrenceVerseState::bookInSelectedLanguage(const QString &englishBook, const MainProvider *provider)
{
    QString language = QStringLiteral("en");
    if (provider) {
        for (const BibleVersion &version : provider->availableVersions()) {
            if (version.id == provider->selectedVersion()) {
                language = version.language;
                break;
            }
        }
    }
    return localizedBookName(englishBook, language);
}

QString OccurrenceVerseState::referenceLabel() const
{
    const QString localized = bookInSelectedLanguage(book(), m_provider);
    if (m_language == u"eng")
        return reference(book(), chapter(), verse());
    // For John 3:16 this gives the localized name followed by "(John) 3:16".
    if (m_language == u"both")
        return reference(localized + QStringLiteral(" (") + book() + QLatin1Char(')'), chapter(), verse());
    return reference(localized, chapter(), verse());
}

bool OccurrenceVerseState::showsAmharic() const
{
    // With both languages an empty block is simply left out. With Amharic alone the block is shown
    // even without a text, so that amharicBlock can say why there is none.
    if (m_language == u"both")
        return m_textAmh && !m_textAmh->isEmpty();
    return m_language == u"amh";
}

QString OccurrenceVerseState::amharicBlock() const
{
    if (m_language == u"amh" && !m_textAmh)
        return noAmharicText();
    if (m_language == u"amh" && m_textAmh->isEmpty())
        return unavailableText();
    return m_textAmh.value_or(QString());
}

bool OccurrenceVerseState::showsEnglish() const
{
    if (m_language == u"both")
        return m_textKjv && !m_textKjv->isEmpty();
    return m_language == u"eng";
}

QString OccurrenceVerseState::englishBlock() const
{
    // A missing and an empty KJV text get the same message here, unlike in amharicBlock. In "both"
    // mode no message is given, since showsEnglish hides the block.
    if (m_language == u"eng" && (!m_textKjv || m_textKjv->isEmpty()))
        return unavailableText();
    return m_textKjv.value_or(QString());
}

// Takes the stored texts, not the display blocks, so the messages for a missing text are not
// copied. With both texts loaded the result is three lines: reference, Amharic, English; before
// the load ends it is the reference alone.
QString OccurrenceVerseState::copyText() const
{
    QStringList lines{referenceLabel()};
    if (m_loaded && (m_language == u"amh" || m_language == u"both") && m_textAmh && !m_textAmh->isEmpty())
        lines.append(*m_textAmh);
    if (m_loaded && (m_language == u"eng" || m_language == u"both") && m_textKjv && !m_textKjv->isEmpty())
        lines.append(*m_textKjv);
    return lines.join(QLatin1Char('\n')).trimmed();
}

void OccurrenceVerseState::copyVerse()
{
    QGuiApplication::clipboard()->setText(copyText());
    MessageHost::instance().showSnackBar(copiedText(), 2000);
}

void OccurrenceVerseState::shareVerse()
{
    ShareService::instance().shareText(copyText());
}

// The abbreviation is asked for in English whatever language is shown, so the key does not change
// with the display.
QString OccurrenceVerseState::studyKey() const
{
    return QStringLiteral("%1.%2.%3").arg(getBookAbbreviation(book(), QStringLiteral("en"))).arg(chapter()).arg(verse());
}

// Prefers the verse as the selected version has it loaded, which may be a range: occurrence verse
// 17 matches a loaded 16-18, while a verse without an end matches only its own number.
Verse OccurrenceVerseState::verseToOpen() const
{
    const QString english = book();
    const QString localized = bookInSelectedLanguage(english, m_provider);
    if (m_provider) {
        for (const Verse &loaded : m_provider->versionVerses(m_provider->selectedVersion())) {
            if (loaded.chapter() != chapter() || verse() < loaded.verse() || verse() > loaded.verseEnd().value_or(loaded.verse()))
                continue;
            // A loaded verse may carry its book name in the version's own language, so the name is
            // compared in several forms, including its conversion from Amharic to English.
            if (matchesBibleBook(loaded.book(), english) || loaded.book() == localized
                || convertBookName(loaded.book(), QStringLiteral("am"), QStringLiteral("en")) == english || loaded.book() == english)
                return loaded;
        }
    }
    // Nothing loaded matches: the verse gives only the place to open, with an empty text.
    return Verse(localized, chapter(), verse(), QString());
}

void OccurrenceVerseState::navigateTo()
{
    // With a callback set, the receiver gets the study key and does the opening; the reader is not
    // asked as well.
    if (m_hasNavigateCallback) {
        emit navigateRequested(studyKey());
        return;
    }
    const Verse verse = verseToOpen();
    emit openInReaderRequested(QVariant::fromValue(verse));
    // Only the desktop panel, inside the reader, opens verses without a callback: no route to leave.
    NavigationService::navigateToVerseFromPage(nullptr, verse);
}
