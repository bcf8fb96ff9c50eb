#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QHelpSearchEngine;

// The help's full-text search as the Search tab runs it. Pages are ranked by how many of the typed
// words they hold, those holding all of them first; then by how many their titles hold and by the
// typed numbers they hold. Numbers and filler words are never required, and an everyday word also
// finds the words the pages use for the same thing. The engine's index is asked one query after
// the other: for the pages with all the words, for those with any, and for each word alone.
class HelpSearch : public QObject
{
    Q_OBJECT

public:
    struct Hit
    {
        QUrl url;
        QString title;
        // Words of the page around what was found, with the found words in <b>.
        QString snippet;
    };

    explicit HelpSearch(QHelpSearchEngine *engine, QObject *parent = nullptr);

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
    };

    void start(const QString &text);
    void runNextQuery();
    void onEngineFinished();
    void rank();

    QHelpSearchEngine *m_engine;
    // A search asked for while the engine was still busy: it starts when the engine is done.
    QString m_waitingText;
    bool m_waiting = false;
    bool m_running = false;
    QList<Query> m_queries;
    Asked m_asked = Asked::AnyWord;
    int m_wordCount = 0;
    // The pages with all the words as typed and then with all the words, some pages twice.
    QList<Hit> m_withAllWords;
    QList<Hit> m_withAnyWord;
    // For each page, how many of the words it holds, its title holds, and how many numbers.
    QHash<QUrl, int> m_wordsHeld;
    QHash<QUrl, int> m_titleWordsHeld;
    QHash<QUrl, int> m_numbersHeld;
    QList<Hit> m_hits;
};
