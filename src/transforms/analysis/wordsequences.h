#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The words of a text: maximal runs of letters, decimal digits and the ASCII apostrophe, each
// UTF-16 code unit judged on its own; lower-cased unless caseSensitive.
QStringList splitIntoWords(const QString &text, bool caseSensitive);
// The same words as views of text, as they stand, in place of what words held.
void findWords(QStringView text, std::vector<QStringView> &words);

// Every run of minimumN to maximumN consecutive words of the text, grouped by length ascending and
// by start position within a length, repeats included; empty when minimumN < 1 or
// maximumN < minimumN.
QList<QStringList> wordSequences(const QString &text, int minimumN, int maximumN, bool caseSensitive);
// The same of words already split.
QList<QStringList> wordSequences(const QStringList &words, int minimumN, int maximumN);
// How many sequences wordSequences makes of wordCount words, and how many words they hold together.
struct WordSequenceCount
{
    double sequences = 0;
    double words = 0;
};
WordSequenceCount countWordSequences(int wordCount, int minimumN, int maximumN);
