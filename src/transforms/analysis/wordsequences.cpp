/*
 * Splits text into words and builds or counts runs of consecutive words. findWords does the
 * scanning; splitIntoWords copies its views into strings, and the text form of wordSequences
 * passes those strings on to the list form. The views point into the scanned text, so they are
 * valid only while it lives.
 */
#include "transforms/analysis/wordsequences.h"

namespace {

bool isWordCharacter(QChar c)
{
    if (c.isLetter() || c == QLatin1Char('\''))
        return true;
    if (c.unicode() < 0x80)
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return c.category() == QChar::Number_DecimalDigit;
}

} // namespace

QStringList splitIntoWords(const QString &text, bool caseSensitive)
{
    std::vector<QStringView> views;
    findWords(text, views);
    QStringList words;
    words.reserve(int(views.size()));
    for (const QStringView word : views)
        words.append(caseSensitive ? word.toString() : word.toString().toLower());
    return words;
}

void findWords(QStringView text, std::vector<QStringView> &words)
{
    words.clear();
    qsizetype start = -1;
    const qsizetype length = text.size();
    // The loop runs one step past the end, where inWord is false, so a word that ends the text is
    // closed too: "ab c" gives (0, 2) and (3, 1).
    for (qsizetype i = 0; i <= length; ++i) {
        const bool inWord = i < length && isWordCharacter(text.at(i));
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            words.push_back(text.mid(start, i - start));
            start = -1;
        }
    }
}

QList<QStringList> wordSequences(const QString &text, int minimumN, int maximumN, bool caseSensitive)
{
    QList<QStringList> sequences;
    if (minimumN < 1 || maximumN < minimumN)
        return sequences;
    return wordSequences(splitIntoWords(text, caseSensitive), minimumN, maximumN);
}

QList<QStringList> wordSequences(const QStringList &words, int minimumN, int maximumN)
{
    QList<QStringList> sequences;
    if (minimumN < 1 || maximumN < minimumN)
        return sequences;
    for (int n = minimumN; n <= maximumN && n <= words.size(); ++n) {
        for (int i = 0; i + n <= words.size(); ++i)
            sequences.append(words.mid(i, n));
    }
    return sequences;
}

WordSequenceCount countWordSequences(int wordCount, int minimumN, int maximumN)
{
    WordSequenceCount count;
    for (int n = qMax(minimumN, 1); n <= maximumN && n <= wordCount; ++n) {
        // For 4 words and lengths 2 to 3, starts is 3 and then 2: 5 sequences holding 6 + 6 = 12
        // words.
        const double starts = double(wordCount) - n + 1;
        count.sequences += starts;
        count.words += starts * n;
    }
    return count;
}
