#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

class QHelpEngine;
class QHelpSearchEngine;

// The help's full-text search as the Search tab runs it. Each typed word weighs by how rare it is
// among the pages, a word on most pages saying little of the task. A page holds the weight of the
// words it holds, more where its title holds them (by the share of the typed words the title
// holds) and where two words typed side by side stand close together in that order; at equal
// weights, titles holding the words in the order typed come first, then pages holding the typed
// numbers. Numbers and filler words are never required, and an everyday word, or a phrase such
// as "how many", also finds the words the pages use for the same thing; such words are found as
// whole words in the pages' texts, not through the index's stems. The engine's index is asked one
// query after the other: for the pages with all the words, for those with any, and for each word
// alone.
class HelpSearch : public QObject
{
    Q_OBJECT

public:
    // A typed word, with the words that stand for it.
    struct Word
    {
        QStringList forms;
        // Found only as whole words in the pages' texts, not through the index.
        bool whole = false;
    };

    struct Hit
    {
        QUrl url;
        QString title;
        // Words of the page around what was found, with the found words in <b>.
        QString snippet;
    };

    explicit HelpSearch(QHelpEngine *help, QObject *parent = nullptr);

    // Starts a search; one still running is given up. finished() follows, also for a text
    // without words.
    void search(const QString &text);
    bool isSearching() const { return m_running || !m_queries.isEmpty(); }
    // The pages the last finished search found, best first.
    QList<Hit> hits() const { return m_hits; }

signals:
    void finished();

private:
    enum class Asked { WordsAsTyped, AllWords, AnyWord, Word, WordInTitle, Number };
    struct Query
    {
        Asked asked;
        QString text;
        // The typed word asked for, for Word and WordInTitle.
        int word = -1;
    };
    // A page's title and text in lower case, without the markup.
    struct PageText
    {
        QString title;
        QString text;
    };

    void start(const QString &text);
    void runNextQuery();
    void onEngineFinished();
    void rank();
    void readPages();

    QHelpEngine *m_help;
    QHelpSearchEngine *m_engine;
    // By page path, read at the first search.
    QHash<QString, PageText> m_pages;
    // A search asked for while the engine was still busy: it starts when the engine is done.
    QString m_waitingText;
    bool m_waiting = false;
    bool m_running = false;
    QList<Query> m_queries;
    Asked m_asked = Asked::AnyWord;
    int m_asking = -1;
    QList<Word> m_words;
    // The pages with all the words as typed and then with all the words, some pages twice.
    QList<Hit> m_withAllWords;
    QList<Hit> m_withAnyWord;
    // For each word the index was asked about, the pages holding it and those whose titles do.
    QList<QSet<QString>> m_pagesHolding;
    QList<QSet<QString>> m_titlesHolding;
    // For each page, how many of the numbers it holds.
    QHash<QUrl, int> m_numbersHeld;
    QList<Hit> m_hits;
};
