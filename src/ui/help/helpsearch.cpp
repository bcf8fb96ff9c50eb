#include "ui/help/helpsearch.h"

#include <QHash>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

QStringList wordsOf(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QSet<QString> wordSet(const char *text)
{
    const QStringList words = wordsOf(text);
    return QSet<QString>(words.begin(), words.end());
}

// Words that carry no subject of their own: a question reads as well without them.
const QSet<QString> &fillerWords()
{
    static const QSet<QString> words = wordSet(
        "a about all an and any are as at be by can could do does doesn don every for from get "
        "got has have how i if in into is it its just me my need of on onto or our out per please "
        "should so some that the their them then there these this those to up want way we what when "
        "where which will with would you your");
    return words;
}

// The numbers up to twelve as words, in their order.
const QStringList &numberNames()
{
    static const QStringList names
        = wordsOf("zero one two three four five six seven eight nine ten eleven twelve");
    return names;
}

// Numbers written as words, left out like figures.
const QSet<QString> &numberWords()
{
    static const QSet<QString> words = wordSet("twenty hundred thousand million")
        + QSet<QString>(numberNames().begin(), numberNames().end());
    return words;
}

// Everyday words and the words the pages use for the same thing; a page holding any word of a
// group holds the word typed.
const QList<QStringList> &sameMeanings()
{
    static const QList<QStringList> groups {
        wordsOf("remove delete erase rid"), wordsOf("blank empty"),      wordsOf("merge join combine"),
        wordsOf("fix change convert"),      wordsOf("mean average"),     wordsOf("several many multiple"),
        wordsOf("capital upper uppercase"), wordsOf("space whitespace"),
    };
    return groups;
}

// A rough common form of the forms of a word (removes, removed, removing: remov), only to find it
// among the groups above; the index has its own stemming.
QString roughStem(QString word)
{
    if (word.size() > 4 && word.endsWith(QLatin1String("ies")))
        return word.chopped(3) + QLatin1Char('y');
    for (const char *ending : {"ing", "ed", "es", "s", "e"}) {
        const QLatin1String suffix(ending);
        if (word.size() - suffix.size() >= 3 && word.endsWith(suffix))
            return word.chopped(suffix.size());
    }
    return word;
}

QStringList meaningGroup(const QString &word)
{
    const QString stem = roughStem(word);
    for (const QStringList &group : sameMeanings()) {
        for (const QString &member : group) {
            if (roughStem(member) == stem) {
                QStringList words {word};
                for (const QString &other : group) {
                    if (other != word)
                        words.append(other);
                }
                return words;
            }
        }
    }
    return {word};
}

// A number as figures and as a word, for a number typed either way.
QStringList numberForms(const QString &word)
{
    const QStringList &names = numberNames();
    const int named = names.indexOf(word);
    if (named >= 0)
        return {word, QString::number(named)};
    bool figures = false;
    const int value = word.toInt(&figures);
    if (figures && value >= 0 && value < names.size())
        return {word, names.at(value)};
    return {word};
}

bool isNumber(const QString &word)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(word).hasMatch() || numberWords().contains(word);
}

// The index's query language: words in quotes are words, whatever they spell.
QString anyOf(const QStringList &words)
{
    QStringList quoted;
    for (const QString &word : words)
        quoted.append(QLatin1Char('"') + word + QLatin1Char('"'));
    return quoted.join(QStringLiteral(" OR "));
}

QString allOf(const QList<QStringList> &groups)
{
    QStringList each;
    for (const QStringList &words : groups)
        each.append(QLatin1Char('(') + anyOf(words) + QLatin1Char(')'));
    return each.join(QStringLiteral(" AND "));
}

struct TypedWords
{
    // Each word a page should hold, with the words that stand for it.
    QList<QStringList> words;
    // For each number typed, the query of the number beside the words typed next to it.
    QStringList numbers;
};

// A number counts where it stands beside a word typed next to it ("2 decimals", "top 10"),
// written either way.
QString numberQuery(const QStringList &forms, const QStringList &neighbours)
{
    if (neighbours.isEmpty())
        return anyOf(forms);
    QStringList near;
    for (const QString &form : forms) {
        for (const QString &neighbour : neighbours)
            near.append(QStringLiteral("NEAR(\"%1\" \"%2\", 2)").arg(form, neighbour));
    }
    return near.join(QStringLiteral(" OR "));
}

// Numbers and filler are left out of the words; a text of nothing else is looked for as it stands.
TypedWords typedWords(const QString &text)
{
    const QStringList all
        = text.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")), Qt::SkipEmptyParts);
    const auto isWord = [](const QString &word) {
        return !isNumber(word) && !fillerWords().contains(word) && word.size() > 1;
    };
    TypedWords found;
    QStringList seen;
    for (int i = 0; i < all.size(); ++i) {
        const QString &word = all.at(i);
        if (seen.contains(word))
            continue;
        seen.append(word);
        if (isWord(word)) {
            found.words.append(meaningGroup(word));
        } else if (isNumber(word)) {
            QStringList neighbours;
            for (const int at : {i - 1, i + 1}) {
                if (at >= 0 && at < all.size() && isWord(all.at(at)))
                    neighbours.append(all.at(at));
            }
            found.numbers.append(numberQuery(numberForms(word), neighbours));
        }
    }
    if (found.words.isEmpty()) {
        found.numbers.clear();
        for (const QString &word : qAsConst(seen))
            found.words.append({word});
    }
    return found;
}

void countHeld(QHash<QUrl, int> &held, const QList<HelpSearch::Hit> &found)
{
    for (const HelpSearch::Hit &hit : found)
        ++held[hit.url];
}

} // namespace

HelpSearch::HelpSearch(QHelpSearchEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    connect(m_engine, &QHelpSearchEngine::searchingFinished, this, &HelpSearch::onEngineFinished);
}

void HelpSearch::search(const QString &text)
{
    m_queries.clear();
    if (m_running) {
        m_waiting = true;
        m_waitingText = text;
        return;
    }
    start(text);
}

void HelpSearch::start(const QString &text)
{
    const TypedWords typed = typedWords(text);
    m_queries.clear();
    m_withAllWords.clear();
    m_withAnyWord.clear();
    m_wordsHeld.clear();
    m_titleWordsHeld.clear();
    m_numbersHeld.clear();
    m_hits.clear();
    m_wordCount = typed.words.size();
    if (typed.words.isEmpty()) {
        emit finished();
        return;
    }
    QStringList any;
    for (const QStringList &group : typed.words)
        any += group;
    m_queries.append({Asked::AnyWord, anyOf(any)});
    // One word: the index's own order already puts the pages whose titles hold it first.
    if (typed.words.size() > 1) {
        // The pages with the very words typed go first among those with all the words.
        QList<QStringList> asTyped;
        for (const QStringList &group : typed.words)
            asTyped.append({group.first()});
        if (asTyped != typed.words)
            m_queries.append({Asked::WordsAsTyped, allOf(asTyped)});
        m_queries.append({Asked::AllWords, allOf(typed.words)});
        for (const QStringList &group : typed.words) {
            m_queries.append({Asked::Word, anyOf(group)});
            m_queries.append({Asked::WordInTitle, QStringLiteral("title : (%1)").arg(anyOf(group))});
        }
    }
    for (const QString &number : typed.numbers)
        m_queries.append({Asked::Number, number});
    runNextQuery();
}

void HelpSearch::runNextQuery()
{
    if (m_queries.isEmpty()) {
        rank();
        emit finished();
        return;
    }
    const Query next = m_queries.takeFirst();
    m_asked = next.asked;
    m_running = true;
    m_engine->search(next.text);
}

void HelpSearch::onEngineFinished()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_waiting) {
        m_waiting = false;
        start(m_waitingText);
        return;
    }
    QList<Hit> found;
    for (const QHelpSearchResult &result : m_engine->searchResults(0, m_engine->searchResultCount()))
        found.append(Hit {result.url(), result.title(), result.snippet()});
    switch (m_asked) {
    case Asked::AnyWord:
        m_withAnyWord = found;
        // Nothing holds any of the words: asking for each will find no more.
        if (found.isEmpty())
            m_queries.clear();
        break;
    case Asked::WordsAsTyped:
        m_withAllWords = found;
        break;
    case Asked::AllWords:
        m_withAllWords += found;
        break;
    case Asked::Word:
        countHeld(m_wordsHeld, found);
        break;
    case Asked::WordInTitle:
        countHeld(m_titleWordsHeld, found);
        break;
    case Asked::Number:
        countHeld(m_numbersHeld, found);
        break;
    }
    runNextQuery();
}

// Those holding the most words first, then those whose titles hold the most, then those holding
// the most of the numbers; at equal counts, the order in which the index gives the pages with all
// the words as typed, then with all the words, then the others.
void HelpSearch::rank()
{
    struct Ranked
    {
        int words;
        int titleWords;
        int numbers;
        Hit hit;
    };
    QList<Ranked> ranked;
    QSet<QUrl> listed;
    for (const Hit &hit : m_withAllWords + m_withAnyWord) {
        if (listed.contains(hit.url))
            continue;
        listed.insert(hit.url);
        ranked.append({m_wordCount == 1 ? 1 : m_wordsHeld.value(hit.url), m_titleWordsHeld.value(hit.url),
                       m_numbersHeld.value(hit.url), hit});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.words != b.words)
            return a.words > b.words;
        if (a.titleWords != b.titleWords)
            return a.titleWords > b.titleWords;
        return a.numbers > b.numbers;
    });
    for (const Ranked &entry : qAsConst(ranked))
        m_hits.append(entry.hit);
}
