#pragma once
// Walking a view shown in Amharic for texts that do not belong there: a key shown in place of its
// text, or the English text of a key that has an Amharic one. The texts the design gives in one form
// for both languages, and what the user or the Bible text brings, are not reported.

#include <QStringList>

class QQuickItem;

namespace testsupport {

// The texts shown at or below root (visible items' text and placeholder text) that are a key of the
// table, or the English text of a key with an Amharic text, each with the object name of its item.
QStringList foreignInterfaceTexts(QQuickItem *root);

// The texts shown at or below root that are the Amharic text of a key (placeholders filled): on a page
// the design gives in English whole, each is a word of the other language. The application's bottom
// navigation bar, its own frame in the interface's language, is left out.
QStringList amharicInterfaceTexts(QQuickItem *root);

} // namespace testsupport

