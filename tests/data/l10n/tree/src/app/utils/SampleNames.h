#pragma once
// Names of the check's fixture tree in the Bible's languages: data, not interface text.

#include <QStringList>

inline const QStringList languageNames{"አማርኛ", "Afaan Oromoo", "English"};
