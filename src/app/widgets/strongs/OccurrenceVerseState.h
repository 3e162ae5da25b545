#pragma once
// The state of one occurrence card of the Strong's entry view (OccurrenceVerse.qml): the verse's
// reference, its KJV and Amharic texts, and its copy, share and open actions.
//
// The card loads both texts whenever its occurrence or its language changes (the KJV text from the
// occurrence when it carries one, else from StrongsService; the Amharic text always); the texts show
// once both have loaded, and a load overtaken by a later one is dropped. The reference and the
// Amharic text follow the MainProvider given (its selected version's language).

#include "l10n/AppMessages.h"
#include "models/Verse.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MainProvider;
Q_MOC_INCLUDE("providers/MainProvider.h")

class OccurrenceVerseState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap occurrence READ occurrence WRITE setOccurrence NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed) // "amh", "eng", "both"
    Q_PROPERTY(MainProvider *mainProvider READ mainProvider WRITE setMainProvider NOTIFY changed)
    // Whether the view was given a navigate callback: opening then asks it (navigateRequested).
    Q_PROPERTY(bool hasNavigateCallback MEMBER m_hasNavigateCallback NOTIFY changed)

    Q_PROPERTY(QString referenceLabel READ referenceLabel NOTIFY changed)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed) // both texts loaded; before that "Loading verse…"
    // What the card shows once loaded: with "both", a labelled block per language that has text;
    // otherwise one block, holding the replacement text when the verse has none.
    Q_PROPERTY(bool showsLabels READ showsLabels NOTIFY changed)
    Q_PROPERTY(bool showsAmharic READ showsAmharic NOTIFY changed)
    Q_PROPERTY(QString amharicBlock READ amharicBlock NOTIFY changed)
    Q_PROPERTY(bool showsEnglish READ showsEnglish NOTIFY changed)
    Q_PROPERTY(QString englishBlock READ englishBlock NOTIFY changed)

public:
    explicit OccurrenceVerseState(QObject *parent = nullptr);

    QVariantMap occurrence() const { return m_occurrence; }
    void setOccurrence(const QVariantMap &occurrence);
    QString language() const { return m_language; }
    void setLanguage(const QString &language);
    MainProvider *mainProvider() const { return m_provider; }
    void setMainProvider(MainProvider *provider);

    QString book() const;
    int chapter() const;
    int verse() const;
    QString referenceLabel() const;
    bool isLoaded() const { return m_loaded; }
    std::optional<QString> textKjv() const { return m_textKjv; }
    std::optional<QString> textAmh() const { return m_textAmh; }
    bool showsLabels() const { return m_language == u"both"; }
    bool showsAmharic() const;
    QString amharicBlock() const;
    bool showsEnglish() const;
    QString englishBlock() const;

    // The reference and the texts loaded so far, one per line, for copy and share.
    Q_INVOKABLE QString copyText() const;
    // Puts the text on the clipboard and says so for 2 seconds.
    Q_INVOKABLE void copyVerse();
    Q_INVOKABLE void shareVerse();
    // Opens the verse: through the navigate callback when there is one (navigateRequested with the study
    // key, "Jhn.3.16" style), else in the reader (openInReaderRequested with the loaded verse of the
    // selected version, or a new verse of the localized book when none is loaded; the reader shows it
    // when its chapter is among the selected version's chapters).
    Q_INVOKABLE void navigateTo();
    QString studyKey() const;
    Verse verseToOpen() const;

    // The English book name in the language of the provider's selected version ("en" without one).
    static QString bookInSelectedLanguage(const QString &englishBook, const MainProvider *provider);

    // Fixed texts of the card.
    Q_INVOKABLE static QString loadingText() { return AppMessages::instance().text(QStringLiteral("strongs_loading_verse")); }
    Q_INVOKABLE static QString unavailableText() { return AppMessages::instance().text(QStringLiteral("strongs_verse_unavailable")); }
    Q_INVOKABLE static QString noAmharicText() { return AppMessages::instance().text(QStringLiteral("strongs_no_amharic_verse")); }
    Q_INVOKABLE static QString copiedText() { return AppMessages::instance().text(QStringLiteral("strongs_verse_copied")); }

signals:
    void changed();
    void navigateRequested(const QString &studyKey);
    void openInReaderRequested(const QVariant &verse);

private:
    void load();

    QVariantMap m_occurrence;
    QString m_language = QStringLiteral("amh");
    QPointer<MainProvider> m_provider;
    bool m_hasNavigateCallback = false;
    bool m_loaded = false;
    std::optional<QString> m_textKjv;
    std::optional<QString> m_textAmh;
    int m_load = 0;
};
