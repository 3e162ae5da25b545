#pragma once
// One run of a verse's text with its colour; a verse's runs joined give its text.

#include <QString>

struct RedLetterSpan
{
    QString text;
    bool isRed = false;

    friend bool operator==(const RedLetterSpan &, const RedLetterSpan &) = default;
};
