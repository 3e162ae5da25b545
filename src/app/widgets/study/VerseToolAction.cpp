/*
 * Lets one verse action run at a time: show raises the busy flag before it calls run, and until
 * finish lowers the flag, further calls to show are ignored.
 */
#include "widgets/study/VerseToolAction.h"

#include "providers/MainProvider.h"
#include "utils/BookNameMapping.h"
#include "widgets/study/StudyCenterSheetState.h"

void VerseToolAction::show(const QVariantMap &verse)
{
    if (m_busy)
        return;
    m_busy = true;
    emit changed();
    run(verse);
}

void VerseToolAction::finish()
{
    m_busy = false;
    emit changed();
}

// Without a provider the name counts as English and comes back unchanged.
QString VerseToolAction::englishBook(const QString &book, const MainProvider *provider)
{
    const QString language = provider ? StudyCenter::bookLanguage(*provider) : QStringLiteral("en");
    return language == u"en" ? book : convertBookName(book, language, QStringLiteral("en"));
}
