/*
 * Holds the input of a report dialog for one verse, checks it and sends it. setVerse() fills the
 * fields, submit() builds either a "missing" or a "typo" report or refuses with a notice, and
 * submitTask() passes it to ReportService through the coroutine runReport(). The outcome comes
 * back in a callback that shows a notice and, on success, clears the reader's selection and emits
 * finished(). m_submitting bars a second submission meanwhile, and m_closed silences a result that
 * arrives after dialogClosed().
 */
#include "widgets/reports/ReportErrorDialogState.h"

#include "l10n/AppMessages.h"
#include "platform/DebugLog.h"
#include "platform/ProvidedInstance.h"
#include "platform/SetIfChanged.h"
#include "providers/MainProvider.h"
#include "services/AuthService.h"
#include "services/ReportService.h"
#include "widgets/common/MessageHost.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>

namespace {
constexpr int reportMessageMs = 3000;

// The parameters are taken by value because they must outlive the caller across co_await. The
// QPointer tells afterwards whether the dialog state still exists.
QCoro::Task<> runReport(QPointer<ReportErrorDialogState> state, ReportService *service, VerseReport report,
                        std::function<void(std::optional<ReportResult>)> done)
{
    std::optional<ReportResult> result;
    try {
        result = co_await service->submitReport(std::move(report));
    } catch (const std::exception &e) {
        // result stays empty, which the callback treats as failure.
        debugLog(QStringLiteral("Report failed: ") + QString::fromUtf8(e.what()));
    }
    if (state)
        done(result);
}
} // namespace

ReportErrorDialogState::ReportErrorDialogState(QObject *parent) : QObject(parent)
{
    // showContact() depends on the sign-in state, so a change there must make the view read the
    // properties again.
    if (AuthService *auth = ProvidedInstance<AuthService>::get())
        connect(auth, &AuthService::changed, this, &ReportErrorDialogState::changed);
}

QVariantMap ReportErrorDialogState::verseMap() const
{
    // An absent verse end is written as 0, which setVerse() reads back as no end.
    return {{QStringLiteral("book"), m_verse.book()},
            {QStringLiteral("chapter"), m_verse.chapter()},
            {QStringLiteral("verse"), m_verse.verse()},
            {QStringLiteral("verseEnd"), m_verse.verseEndOrZero()},
            {QStringLiteral("text"), m_verse.text()}};
}

void ReportErrorDialogState::setVerse(const QVariantMap &verse)
{
    const int end = verse.value(QStringLiteral("verseEnd")).toInt();
    const int number = verse.value(QStringLiteral("verse")).toInt();
    m_verse = Verse(verse.value(QStringLiteral("book")).toString(), verse.value(QStringLiteral("chapter")).toInt(), number,
                    verse.value(QStringLiteral("text")).toString(), end > 0 ? std::optional<int>(end) : std::nullopt);
    // Starts as the original text, so submit() can tell whether the user edited it.
    m_corrected = m_verse.text();
    // Proposes the verse after this one as the missing number: verse 5 gives 6, and the range 5-7
    // gives 8.
    m_verseNumber = QString::number(m_verse.verseEnd().value_or(m_verse.verse()) + 1);
    emit changed();
}

void ReportErrorDialogState::setVersionId(const QString &id)
{
    if (setIfChanged(m_versionId, id))
        emit changed();
}

void ReportErrorDialogState::assign(QString &member, const QString &value)
{
    if (setIfChanged(member, value))
        emit changed();
}

void ReportErrorDialogState::setCorrectedText(const QString &text) { assign(m_corrected, text); }
void ReportErrorDialogState::setVerseNumberText(const QString &text) { assign(m_verseNumber, text); }
void ReportErrorDialogState::setMissingText(const QString &text) { assign(m_missingText, text); }
void ReportErrorDialogState::setComment(const QString &text) { assign(m_comment, text); }
void ReportErrorDialogState::setContact(const QString &text) { assign(m_contact, text); }

void ReportErrorDialogState::setMissingMode(bool missing)
{
    // The mode stays fixed while a report is on its way.
    if (missing == m_missingMode || m_submitting)
        return;
    m_missingMode = missing;
    emit changed();
}

bool ReportErrorDialogState::showContact() const
{
    const AuthService *auth = ProvidedInstance<AuthService>::get();
    // Without an auth service the user counts as signed out and is offered the contact field.
    return !auth || !auth->hasToken();
}

QString ReportErrorDialogState::referenceLabel() const
{
    QString label = m_verse.book() + QLatin1Char(' ') + QString::number(m_verse.chapter()) + QLatin1Char(':')
        + QString::number(m_verse.verse());
    // A range reads like "Genesis 1:3-5", a single verse like "Genesis 1:3", each followed by the
    // version id.
    if (m_verse.verseEnd())
        label += QLatin1Char('-') + QString::number(*m_verse.verseEnd());
    return label + QStringLiteral(" · ") + m_versionId;
}

bool ReportErrorDialogState::isAcceptableContact(const QString &email)
{
    // Anchored at both ends, so the whole string must match; a domain without a dot is refused.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.+-]+@[A-Za-z0-9_-]+\\.[A-Za-z0-9_.-]+$"));
    return pattern.match(email).hasMatch();
}

void ReportErrorDialogState::refuse(const char *key)
{
    MessageHost::instance().showNotice(QString::fromLatin1(key), {}, reportMessageMs, MessageHost::Error);
}

void ReportErrorDialogState::submit()
{
    if (m_submitting)
        return;
    // A contact typed earlier is ignored once the field is hidden by signing in.
    const QString contact = showContact() ? m_contact.trimmed() : QString();
    // The contact is optional: an empty one passes, and just a filled one must have the right
    // form.
    if (!contact.isEmpty() && !isAcceptableContact(contact))
        return refuse("report_typo_invalid_email");
    const QString comment = m_comment.trimmed();

    VerseReport report;
    report.version = m_versionId;
    report.comment = comment.isEmpty() ? std::nullopt : std::optional<QString>(comment);
    report.contact = contact.isEmpty() ? std::nullopt : std::optional<QString>(contact);
    if (m_missingMode) {
        bool parsed = false;
        const int number = m_verseNumber.trimmed().toInt(&parsed);
        const QString text = m_missingText.trimmed();
        // toInt() yields 0 and clears parsed for input that is no number; zero, negative numbers
        // and blank text are refused too.
        if (!parsed || number <= 0 || text.isEmpty())
            return refuse("report_typo_missing_invalid");
        report.kind = QStringLiteral("missing");
        // Same book and chapter, but the entered number and no text, as the verse's wording
        // travels in suggestedText.
        report.verse = Verse(m_verse.book(), m_verse.chapter(), number, QString());
        report.suggestedText = text;
    } else {
        const QString correction = m_corrected.trimmed();
        // Both sides are trimmed, so a change of outer blanks alone is no correction.
        const bool hasCorrection = !correction.isEmpty() && correction != m_verse.text().trimmed();
        // A comment without a correction is enough for a report; suggestedText then stays unset.
        if (!hasCorrection && comment.isEmpty())
            return refuse("report_typo_empty");
        report.kind = QStringLiteral("typo");
        report.verse = m_verse;
        if (hasCorrection)
            report.suggestedText = correction;
    }
    submitTask(std::move(report));
}

void ReportErrorDialogState::submitTask(VerseReport report)
{
    ReportService *service = ProvidedInstance<ReportService>::get();
    if (!service) {
        refuse("report_typo_error");
        return;
    }
    // Set before the coroutine starts, since it runs at once up to its first suspension and could
    // even finish within the call.
    m_submitting = true;
    emit changed();
    QPointer<ReportErrorDialogState> self(this);
    runReport(self, service, std::move(report), [self](std::optional<ReportResult> result) {
        // A closed dialog gets no notice, and the reader's selection is left alone.
        if (!self || self->m_closed)
            return;
        self->m_submitting = false;
        emit self->changed();
        if (!result) {
            // finished() is not emitted on failure and the fields keep their content, so submit()
            // can be called again.
            self->refuse("report_typo_error");
            return;
        }
        // A result other than Sent is announced as queued, in the Info style, and still completes
        // the dialog.
        MessageHost::instance().showNotice(
            *result == ReportResult::Sent ? QStringLiteral("report_typo_success") : QStringLiteral("report_typo_queued"), {},
            reportMessageMs, *result == ReportResult::Sent ? MessageHost::Success : MessageHost::Info);
        if (MainProvider *reading = ProvidedInstance<MainProvider>::get())
            reading->clearSelectedVerses();
        emit self->finished();
    });
}

void ReportErrorDialogState::dialogClosed()
{
    // A running request is not cancelled; the flag just makes its callback return early.
    m_closed = true;
}
