#pragma once
// The state of the entry view of one Strong's number (StrongsEntryDetails.qml): the concordance entry
// merged with the built-in lexicon, the sections shown, the related numbers, and the verses in which
// the number occurs, shown 20 at a time in Amharic, English or both.
//
// Setting another strongsId loads again (so does retry): the lexicon entry and the occurrences, side by
// side, each part of the view following its own load; results of an earlier load are dropped. The
// language choice lives as long as the state.

#include "l10n/AppMessages.h"
#include "utils/RowListModel.h"
#include "widgets/common/ChipListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

struct StrongsOccurrence;

// One occurrence card; the cards shown are the first visibleCount occurrences, in order.
struct OccurrenceRow
{
    QVariantMap occurrence; // {"book", "chapter", "verse"[, "text"]}
    QString cardKey;        // id, book, chapter, verse and language joined by ":"

    QString key() const { return cardKey; }
    friend bool operator==(const OccurrenceRow &, const OccurrenceRow &) = default;
};

// Roles: occurrence, cardKey.
class StrongsOccurrenceModel : public RowListModel<OccurrenceRow>
{
public:
    explicit StrongsOccurrenceModel(QObject *parent = nullptr);

    // Shows the first count of the occurrences; rows already shown stay.
    void show(const QList<QVariantMap> &occurrences, int count, const QString &strongsId, const QString &language);
};

class StrongsEntryDetailsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString strongsId READ strongsId WRITE setStrongsId NOTIFY entryChanged)
    Q_PROPERTY(QVariantMap entry READ entry WRITE setEntry NOTIFY entryChanged)

    Q_PROPERTY(bool lexiconLoading READ lexiconLoading NOTIFY entryChanged)
    Q_PROPERTY(bool lexiconFailed READ lexiconFailed NOTIFY entryChanged)
    // The sections; an empty text hides the section, except where a replacement text is given.
    Q_PROPERTY(QString lemma READ lemma NOTIFY entryChanged)
    Q_PROPERTY(QString transliteration READ transliteration NOTIFY entryChanged)
    Q_PROPERTY(QString pronunciation READ pronunciation NOTIFY entryChanged)
    Q_PROPERTY(QString definition READ definition NOTIFY entryChanged)   // never empty
    Q_PROPERTY(QString additionalDefinition READ additionalDefinition NOTIFY entryChanged)
    Q_PROPERTY(QString derivation READ derivation NOTIFY entryChanged)   // never empty
    // The chips of the numbers the word origin names. Roles: name (the id), kind, selected (never).
    Q_PROPERTY(CountedListModel *related READ related CONSTANT)
    Q_PROPERTY(QString kjvTranslations READ kjvTranslations NOTIFY entryChanged)

    Q_PROPERTY(bool occurrencesLoading READ occurrencesLoading NOTIFY occurrencesChanged)
    Q_PROPERTY(bool occurrencesFailed READ occurrencesFailed NOTIFY occurrencesChanged)
    Q_PROPERTY(int occurrenceCount READ occurrenceCount NOTIFY occurrencesChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY occurrencesChanged)
    Q_PROPERTY(QString occurrencesHeading READ occurrencesHeading NOTIFY occurrencesChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY occurrencesChanged)
    Q_PROPERTY(QString showMoreLabel READ showMoreLabel NOTIFY occurrencesChanged)
    Q_PROPERTY(CountedListModel *occurrences READ occurrences CONSTANT)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY occurrencesChanged)

public:
    static constexpr int pageSize = 20;

    explicit StrongsEntryDetailsState(QObject *parent = nullptr);
    ~StrongsEntryDetailsState() override;

    QString strongsId() const { return m_strongsId; }
    void setStrongsId(const QString &id);
    QVariantMap entry() const { return m_entry; }
    void setEntry(const QVariantMap &entry);

    bool lexiconLoading() const { return m_lexiconLoading; }
    bool lexiconFailed() const { return m_lexiconFailed; }
    // The concordance entry with the lexicon's keys put over it (the entry alone while the lexicon loads
    // or when it failed).
    QVariantMap merged() const;
    QString lemma() const;
    QString transliteration() const;
    QString pronunciation() const;
    QString definition() const;
    QString additionalDefinition() const;
    QString derivation() const;
    QStringList relatedIds() const;
    ChipListModel *related() { return &m_related; }
    QString kjvTranslations() const;

    bool occurrencesLoading() const { return m_occurrencesLoading; }
    bool occurrencesFailed() const { return m_occurrencesFailed; }
    int occurrenceCount() const { return int(m_occurrences.size()); }
    int visibleCount() const { return m_visibleCount; }
    QString occurrencesHeading() const;
    bool hasMore() const { return m_visibleCount < occurrenceCount(); }
    QString showMoreLabel() const;
    StrongsOccurrenceModel *occurrences() { return &m_shown; }
    QString language() const { return m_language; }
    void setLanguage(const QString &language);

    // Loads the lexicon entry and the occurrences again, with 20 occurrences shown.
    Q_INVOKABLE void load();
    Q_INVOKABLE void showMore();
    // The text of the sources' notice, for the dialog "Dictionary sources".
    Q_INVOKABLE QString noticeText() const;

    // Fixed texts of the view.
    Q_INVOKABLE static QString noDefinitionText() { return AppMessages::instance().text(QStringLiteral("strongs_no_definition")); }
    Q_INVOKABLE static QString noDerivationText() { return AppMessages::instance().text(QStringLiteral("strongs_no_word_origin")); }
    Q_INVOKABLE static QString lexiconFailedText() { return AppMessages::instance().text(QStringLiteral("strongs_lexicon_failed")); }
    Q_INVOKABLE static QString creditLine() { return AppMessages::instance().text(QStringLiteral("strongs_credit_line")); }

signals:
    void entryChanged();
    void occurrencesChanged();

private:
    // The merged value of a key, else of its fallback key; text, trimmed.
    QString mergedText(const char *key, const char *fallbackKey = nullptr) const;
    void lexiconLoaded(int load, const std::optional<QVariantMap> &lexicon);
    void occurrencesLoaded(int load, const std::optional<QList<StrongsOccurrence>> &occurrences);
    void refreshShown();

    QString m_strongsId;
    QVariantMap m_entry;
    std::optional<QVariantMap> m_lexicon;
    bool m_lexiconLoading = false;
    bool m_lexiconFailed = false;
    QList<QVariantMap> m_occurrences;
    bool m_occurrencesLoading = false;
    bool m_occurrencesFailed = false;
    int m_visibleCount = pageSize;
    QString m_language = QStringLiteral("amh");
    StrongsOccurrenceModel m_shown;
    ChipListModel m_related;
    int m_load = 0; // the latest load; earlier ones are dropped
};
