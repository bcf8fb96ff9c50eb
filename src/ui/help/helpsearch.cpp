#include "ui/help/helpsearch.h"

#include <QHash>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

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

// Everyday words and the words the pages use for the same thing; a page holding any word of the
// first group that holds the word typed holds the word typed. "fix" and "convert" find "change",
// but "change" does not find "convert".
const QList<QStringList> &sameMeanings()
{
    static const QList<QStringList> groups {
        wordsOf("remove delete erase rid"), wordsOf("blank empty"),
        wordsOf("merge join combine"),      wordsOf("fix change"),
        wordsOf("convert change"),          wordsOf("mean average"),
        wordsOf("several many multiple"),   wordsOf("capital upper uppercase"),
        wordsOf("space whitespace"),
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

// The phrases that mean more than their words, and the words that stand for them.
const QList<QPair<QStringList, QStringList>> &phrases()
{
    static const QList<QPair<QStringList, QStringList>> meanings {
        {wordsOf("how many"), wordsOf("count")},
        {wordsOf("how often"), wordsOf("count")},
    };
    return meanings;
}

HelpSearch::Word meaningGroup(const QString &word)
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
                return {words, true};
            }
        }
    }
    return {{word}, false};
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
    QList<HelpSearch::Word> words;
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
        bool phrase = false;
        for (const auto &meaning : phrases()) {
            if (all.mid(i, meaning.first.size()) == meaning.first) {
                found.words.append({meaning.second, true});
                i += int(meaning.first.size()) - 1;
                phrase = true;
                break;
            }
        }
        if (phrase)
            continue;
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
            found.words.append({{word}, false});
    }
    return found;
}

void countHeld(QHash<QUrl, int> &held, const QList<HelpSearch::Hit> &found)
{
    for (const HelpSearch::Hit &hit : found)
        ++held[hit.url];
}

QSet<QString> pathsOf(const QList<HelpSearch::Hit> &found)
{
    QSet<QString> paths;
    for (const HelpSearch::Hit &hit : found)
        paths.insert(hit.url.path());
    return paths;
}

// Any of the words in its singular or plural, typed either way: "fix" and "fixes", not "fixed";
// "blanks" and "blank".
QRegularExpression wholeWords(const QStringList &words)
{
    QStringList escaped;
    for (const QString &word : words)
        escaped.append(QRegularExpression::escape(word.endsWith(QLatin1Char('s')) ? roughStem(word) : word));
    return QRegularExpression(QStringLiteral("\\b(?:%1)(?:e|es|s)?\\b").arg(escaped.join(QLatin1Char('|'))),
                              QRegularExpression::UseUnicodePropertiesOption);
}

// One of the words as a pattern: as the index finds them, roughly (through their stems), or as
// whole words.
QString wordPattern(const QStringList &forms, bool whole)
{
    if (whole)
        return wholeWords(forms).pattern();
    QStringList starts;
    for (const QString &form : forms)
        starts.append(QRegularExpression::escape(roughStem(form)));
    return QStringLiteral("\\b(?:%1)\\w*").arg(starts.join(QLatin1Char('|')));
}

// Where the title first holds one of the words; -1 when it cannot be told.
int placeInTitle(const QString &title, const QStringList &forms, bool whole)
{
    const QRegularExpression pattern(wordPattern(forms, whole),
                                     QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(title);
    return match.hasMatch() ? match.capturedStart() : -1;
}

// The page's words as the reader sees them: no markup, entities as the characters they stand for.
QString plainText(const QString &html)
{
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.replace(markup, QStringLiteral(" "));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.toLower();
}

} // namespace

HelpSearch::HelpSearch(QHelpEngine *help, QObject *parent)
    : QObject(parent)
    , m_help(help)
    , m_engine(help->searchEngine())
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

void HelpSearch::readPages()
{
    static const QRegularExpression titleElement(QStringLiteral("<title>(.*)</title>"),
                                                 QRegularExpression::DotMatchesEverythingOption
                                                     | QRegularExpression::InvertedGreedinessOption);
    for (const QString &documentation : m_help->registeredDocumentations()) {
        for (const QUrl &url : m_help->files(documentation, QString(), QStringLiteral("html"))) {
            const QString html = QString::fromUtf8(m_help->fileData(url));
            m_pages.insert(url.path(),
                           PageText {plainText(titleElement.match(html).captured(1)), plainText(html)});
        }
    }
}

void HelpSearch::start(const QString &text)
{
    if (m_pages.isEmpty())
        readPages();
    const TypedWords typed = typedWords(text);
    m_queries.clear();
    m_withAllWords.clear();
    m_withAnyWord.clear();
    m_pagesHolding.clear();
    m_titlesHolding.clear();
    m_numbersHeld.clear();
    m_hits.clear();
    m_words = typed.words;
    if (m_words.isEmpty()) {
        emit finished();
        return;
    }
    for (int i = 0; i < m_words.size(); ++i) {
        m_pagesHolding.append(QSet<QString>());
        m_titlesHolding.append(QSet<QString>());
    }
    QStringList any;
    for (const Word &word : qAsConst(m_words))
        any += word.forms;
    m_queries.append({Asked::AnyWord, anyOf(any)});
    if (m_words.size() > 1) {
        // The pages with the very words typed go first among those with all the words.
        QList<QStringList> asTyped;
        QList<QStringList> all;
        for (const Word &word : qAsConst(m_words)) {
            asTyped.append({word.forms.first()});
            all.append(word.forms);
        }
        if (asTyped != all)
            m_queries.append({Asked::WordsAsTyped, allOf(asTyped)});
        m_queries.append({Asked::AllWords, allOf(all)});
    }
    // Whole words are looked for in the pages' texts; the others the index finds by their stems.
    for (int i = 0; i < m_words.size(); ++i) {
        const Word &word = m_words.at(i);
        if (word.whole)
            continue;
        m_queries.append({Asked::Word, anyOf(word.forms), i});
        m_queries.append({Asked::WordInTitle, QStringLiteral("title : (%1)").arg(anyOf(word.forms)), i});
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
    m_asking = next.word;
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
        m_pagesHolding[m_asking] = pathsOf(found);
        break;
    case Asked::WordInTitle:
        m_titlesHolding[m_asking] = pathsOf(found);
        break;
    case Asked::Number:
        countHeld(m_numbersHeld, found);
        break;
    }
    runNextQuery();
}

// A word's weight is how rare it is among the pages. A page holds the weight of each word it
// holds, and its title adds the weight of the words it holds, three times the share of the typed
// words they are; each pair of words typed side by side that the page holds close together, in that order,
// adds the weight of the commoner word. At equal weights, the pages whose titles hold the words
// in the order typed ("csv to excel" is not "excel to csv") go first, then those holding the most
// of the numbers, then the order in which the index gives the pages with all the words as typed,
// with all the words and the others. A page holding none of the words, found only through the
// stem of a word that counts whole, is left out.
void HelpSearch::rank()
{
    const double pageCount = double(m_pages.size());
    // Above 0 even where the index finds a word on more pages than were read.
    const auto weightOf = [pageCount](int holding) {
        return std::log(1 + (std::max(pageCount, double(holding)) - holding + 0.5) / (holding + 0.5));
    };
    QList<QRegularExpression> whole;
    QList<double> weights;
    for (int i = 0; i < m_words.size(); ++i) {
        const Word &word = m_words.at(i);
        int holding = 0;
        if (word.whole) {
            whole.append(wholeWords(word.forms));
            for (const PageText &page : qAsConst(m_pages))
                holding += page.text.contains(whole.constLast()) ? 1 : 0;
        } else {
            whole.append(QRegularExpression());
            holding = int(m_pagesHolding.at(i).size());
        }
        weights.append(weightOf(holding));
    }
    // Two words typed side by side stand close together, in that order, on the page that means
    // them: "rows into columns" is not "columns into rows".
    QList<QRegularExpression> pairs;
    QList<double> pairWeights;
    for (int i = 0; i + 1 < m_words.size(); ++i) {
        pairs.append(
            QRegularExpression(QStringLiteral("%1\\W+(?:\\w+\\W+){0,3}%2")
                                   .arg(wordPattern(m_words.at(i).forms, m_words.at(i).whole),
                                        wordPattern(m_words.at(i + 1).forms, m_words.at(i + 1).whole)),
                               QRegularExpression::UseUnicodePropertiesOption));
        int holding = 0;
        for (const PageText &page : qAsConst(m_pages))
            holding += page.text.contains(pairs.constLast()) ? 1 : 0;
        // A pair says no more than the commoner of its words, however rare the pair.
        pairWeights.append(std::min({weightOf(holding), weights.at(i), weights.at(i + 1)}));
    }

    struct Ranked
    {
        double weight;
        bool inOrder;
        int numbers;
        Hit hit;
    };
    QList<Ranked> ranked;
    QSet<QUrl> listed;
    for (const Hit &hit : m_withAllWords + m_withAnyWord) {
        if (listed.contains(hit.url))
            continue;
        listed.insert(hit.url);
        const QString path = hit.url.path();
        const PageText page = m_pages.value(path);
        double weight = 0;
        double titleWeight = 0;
        int titleWords = 0;
        QList<int> places;
        for (int i = 0; i < m_words.size(); ++i) {
            const Word &word = m_words.at(i);
            const bool held
                = word.whole ? page.text.contains(whole.at(i)) : m_pagesHolding.at(i).contains(path);
            const bool inTitle
                = word.whole ? page.title.contains(whole.at(i)) : m_titlesHolding.at(i).contains(path);
            weight += held ? weights.at(i) : 0;
            if (inTitle) {
                titleWeight += weights.at(i);
                ++titleWords;
                const int place = placeInTitle(page.title, word.forms, word.whole);
                if (place >= 0)
                    places.append(place);
            }
        }
        // A title counts by the share of the typed words it holds, a title holding them all three
        // times over: a short title holding one word of several is no answer.
        constexpr double titleFactor = 3;
        weight += titleWeight * titleFactor * titleWords / double(m_words.size());
        if (weight <= 0)
            continue;
        for (int i = 0; i < pairs.size(); ++i) {
            if (page.text.contains(pairs.at(i)))
                weight += pairWeights.at(i);
        }
        ranked.append({weight, places.size() > 1 && std::is_sorted(places.begin(), places.end()),
                       m_numbersHeld.value(hit.url), hit});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.weight != b.weight)
            return a.weight > b.weight;
        if (a.inOrder != b.inOrder)
            return a.inOrder;
        return a.numbers > b.numbers;
    });
    for (const Ranked &entry : qAsConst(ranked))
        m_hits.append(entry.hit);
}
