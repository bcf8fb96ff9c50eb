#include "transforms/format/transformreplacemulti.h"

#include "core/columnanalysis.h"
#include "core/columnrefs.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"
#include "transforms/replaceterms.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

const QString ReplaceName = QStringLiteral("Replace");
const QString ReferenceStart = QStringLiteral("$(");

bool isInClass(ReplaceTermType type, QChar c)
{
    switch (type) {
    case ReplaceTermType::Letters:
        return c.isLetter();
    case ReplaceTermType::Digits:
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c.unicode() > 0x7F && c.category() == QChar::Number_DecimalDigit);
    case ReplaceTermType::Punctuation:
        return c.isPunct();
    case ReplaceTermType::Symbols:
        return c.isSymbol();
    case ReplaceTermType::Whitespace:
        return c.isSpace();
    case ReplaceTermType::Currency:
        return c.category() == QChar::Symbol_Currency;
    case ReplaceTermType::NonAscii:
        return c.unicode() > 0xFF;
    default:
        return false;
    }
}

// Backwards, so that units the replacement brings in are never examined.
void replaceClass(QString &text, ReplaceTermType type, const QString &with)
{
    for (int i = text.size() - 1; i >= 0; --i) {
        if (isInClass(type, text.at(i)))
            text.replace(i, 1, with);
    }
}

// The characters a term adds to text: each occurrence of what it finds becomes its with text. With
// exactly, an upper bound that reads only the text's length.
qint64 termGrowth(const ReplaceTerm &term, const QString &text, Qt::CaseSensitivity cs, bool exactly)
{
    const qint64 with = term.with.size();
    switch (term.matchType) {
    case ReplaceTermType::Regex:
        return 0;
    case ReplaceTermType::ExactText:
    case ReplaceTermType::Empty:
        return with;
    case ReplaceTermType::Text: {
        const qint64 find = term.replace.size();
        if (find == 0 || with <= find)
            return 0;
        return (exactly ? text.count(term.replace, cs) : text.size() / find) * (with - find);
    }
    default:
        if (with <= 1)
            return 0;
        if (!exactly)
            return text.size() * (with - 1);
        return std::count_if(text.cbegin(), text.cend(),
                             [&](QChar c) { return isInClass(term.matchType, c); })
            * (with - 1);
    }
}

QRegularExpression termExpression(const QString &pattern, Qt::CaseSensitivity cs)
{
    return QRegularExpression(pattern,
                              cs == Qt::CaseSensitive ? QRegularExpression::NoPatternOption
                                                      : QRegularExpression::CaseInsensitiveOption);
}

// One term ready for the walk; a Regex pattern without column variables is compiled once.
struct PreparedTerm
{
    ReplaceTerm term;
    bool findHasReferences;
    bool withHasReferences;
    QRegularExpression expression;
};

// Each thread matches with expressions of its own: threads that share one queue on its lock and
// count references to it at every match. A thread's copies serve one run, told by its number.
std::atomic<quint64> lastRun {0};

struct ThreadExpressions
{
    quint64 run = 0;
    std::vector<QRegularExpression> expressions;
};

thread_local ThreadExpressions threadExpressions;

// The expression of prepared term k compiled for this thread alone.
const QRegularExpression &threadExpression(const QList<PreparedTerm> &prepared, quint64 run, int k)
{
    ThreadExpressions &own = threadExpressions;
    if (own.run != run) {
        own.expressions.clear();
        own.expressions.reserve(size_t(prepared.size()));
        for (const PreparedTerm &entry : prepared) {
            const QRegularExpression &shared = entry.expression;
            own.expressions.push_back(shared.pattern().isEmpty()
                                          ? QRegularExpression()
                                          : QRegularExpression(shared.pattern(), shared.patternOptions()));
        }
        own.run = run;
    }
    return own.expressions[size_t(k)];
}

// Lets go of the copies the calling thread made for a run as the run ends.
struct ThreadExpressionsRelease
{
    ~ThreadExpressionsRelease() { threadExpressions = ThreadExpressions(); }
};

void applyTerm(QString &text, const QString &upstreamText, ReplaceTermType type, const QString &find,
               const QString &with, const QRegularExpression *compiled, Qt::CaseSensitivity cs)
{
    switch (type) {
    case ReplaceTermType::Text:
        text.replace(find, with, cs);
        break;
    case ReplaceTermType::ExactText:
        if (QString::compare(upstreamText, find, cs) == 0)
            text = with;
        break;
    case ReplaceTermType::Regex: {
        // Taken by reference: rows are rewritten on several threads, which would all count
        // references to one shared copy.
        QRegularExpression made;
        const QRegularExpression &expression = compiled ? *compiled : (made = termExpression(find, cs));
        replaceRegex(text, expression, with);
        break;
    }
    case ReplaceTermType::Empty:
        if (text.isEmpty())
            text = with;
        break;
    default:
        replaceClass(text, type, with);
        break;
    }
}

} // namespace

TransformReplaceMulti::TransformReplaceMulti()
    : Transform(TransformType::ReplaceMulti)
{ }

QSet<QString> TransformReplaceMulti::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("replaces") << QStringLiteral("regular") << QStringLiteral("regex")
          << QStringLiteral("changes") << QStringLiteral("empty") << QStringLiteral("removes")
          << QStringLiteral("find") << QStringLiteral("substitutes") << QStringLiteral("matches")
          << QStringLiteral("strings") << QStringLiteral("text") << QStringLiteral("letters")
          << QStringLiteral("digits") << QStringLiteral("punctuation") << QStringLiteral("symbols")
          << QStringLiteral("cleanse") << QStringLiteral("with") << QStringLiteral("by");
    return words;
}

void TransformReplaceMulti::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    auto *terms = new Parameter(ParameterType::ReplaceTerms, ReplaceName, ReplaceName,
                                replaceTermsToVariant(defaultReplaceTerms()));
    terms->setToolTip(QStringLiteral("Replace terms."));
    addParameter(terms);

    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive text matching."));
    rememberParameter(remember, caseSensitive);
    addParameter(caseSensitive);
}

Transform *TransformReplaceMulti::clone() const
{
    return cloneParametersInto(new TransformReplaceMulti);
}

Dataset TransformReplaceMulti::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *termsParameter = parameter(ReplaceName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (!columns || !termsParameter || !caseSensitive)
        return Dataset();

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    const QList<ReplaceTerm> terms = termsParameter->replaceTermsValue();
    for (int k = 0; k < terms.size(); ++k) {
        const ReplaceTerm &term = terms.at(k);
        if (term.matchType == ReplaceTermType::Regex && !term.replace.contains(ReferenceStart)
            && refusesPattern(QRegularExpression(term.replace), QStringLiteral("term %1").arg(k + 1),
                              m_warningMessages, error))
            return Dataset();
    }
    if (!frame.hasColumns() || replaceTermsHaveNoEffect(terms, caseSensitive->boolValue())) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }

    const Qt::CaseSensitivity cs = caseSensitive->boolValue() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<PreparedTerm> prepared;
    for (const ReplaceTerm &term : terms) {
        PreparedTerm entry {
            term, term.replace.contains(ReferenceStart), term.with.contains(ReferenceStart), {}};
        if (term.matchType == ReplaceTermType::Regex && !entry.findHasReferences)
            entry.expression = termExpression(term.replace, cs);
        prepared.append(entry);
    }

    // Long with texts can multiply the cells: the bound from the cells' lengths alone usually
    // clears the ceiling, else the occurrences are counted. Terms that never lengthen a cell
    // need neither.
    const bool lengthens = std::any_of(prepared.cbegin(), prepared.cend(), [](const PreparedTerm &entry) {
        return !entry.findHasReferences && !entry.withHasReferences
            && termGrowth(entry.term, entry.term.replace.repeated(2) + QLatin1Char('x'), Qt::CaseSensitive,
                          false)
            > 0;
    });
    for (const bool exactly : {false, true}) {
        if (!lengthens)
            break;
        double grownBytes = 0;
        for (int r = 0; r < frame.input().rowCount(); ++r) {
            for (const ColumnIndex column : frame.columns()) {
                const QString &cell = frame.input().cell(RowIndex(r), column);
                qint64 grown = 0;
                for (const PreparedTerm &entry : qAsConst(prepared)) {
                    if (!entry.findHasReferences && !entry.withHasReferences)
                        grown += termGrowth(entry.term, cell, cs, exactly);
                }
                // The rewritten text is built beside the cell it replaces.
                if (grown > 0)
                    grownBytes += 2 * ResultSize::textBytes(cell.size() + grown);
            }
        }
        const ResultSize size(frame.input().rowCount(), frame.columns().size(), 0, grownBytes);
        if (size.refusal(ReplaceName).isEmpty())
            break;
        if (exactly && size.refuses(QStringLiteral("'%1'").arg(ReplaceName), m_warningMessages, error))
            return Dataset();
    }

    // Column variables read the frame's untouched input, never a cell this run rewrote, through a
    // copy that the threads rewriting rows may read at once.
    const bool anyReferences = std::any_of(prepared.cbegin(), prepared.cend(), [](const PreparedTerm &entry) {
        return entry.findHasReferences || entry.withHasReferences;
    });
    const Dataset reference = anyReferences ? frame.input().forConcurrentReads() : Dataset();
    const QHash<QString, ColumnIndex> references = headerIndexHash(reference);
    const quint64 run = ++lastRun;
    const ThreadExpressionsRelease release;
    RegexGiveUpWatch giveUps;
    frame.rewriteRows(
        [&](const QString &upstreamText, RowIndex row, ColumnIndex) {
            QString text = upstreamText;
            // The terms' own texts are read where they lie, not copied: rows are rewritten on
            // several threads, which would all count references to the one copy.
            QString rowFind;
            QString rowWith;
            for (int k = 0; k < prepared.size(); ++k) {
                const PreparedTerm &entry = prepared.at(k);
                const ReplaceTermType type = entry.term.matchType;
                const QString &find = entry.findHasReferences
                    ? (rowFind = substituteColumnReferences(reference, references, row, entry.term.replace))
                    : entry.term.replace;
                if (find.isEmpty() && replaceTermTypeNeedsText(type))
                    continue;
                const QString &with = entry.withHasReferences
                    ? (rowWith = substituteColumnReferences(reference, references, row, entry.term.with))
                    : entry.term.with;
                const bool precompiled = type == ReplaceTermType::Regex && !entry.findHasReferences;
                applyTerm(text, upstreamText, type, find, with,
                          precompiled ? &threadExpression(prepared, run, k) : nullptr, cs);
            }
            return text;
        },
        true, &giveUps);
    if (giveUps.refuses(m_warningMessages, error))
        return Dataset();
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformReplaceMulti::description() const
{
    return QStringLiteral("Replace multiple text in the selected column(s).");
}
