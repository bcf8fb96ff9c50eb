/*
 * Cleans up whitespace in the chosen columns in up to seven steps, each with its own switch. The
 * execute method reads the switches into a Steps value and passes it with each cell's text to
 * tidy, which applies the enabled steps in a fixed order. That order matters: other whitespace is
 * first turned into ordinary spaces, then runs of spaces are collapsed, and non-printable
 * characters still present are removed last. The helpers keep no state between calls, as rows are
 * handled on several threads.
 */
#include "transforms/format/transformwhitespace.h"

#include "core/casing.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString TrimName = QStringLiteral("Trim");
const QString LineFeedName = QStringLiteral("Line_Feed");
const QString TabName = QStringLiteral("Tab");
const QString NonStandardSpacesName = QStringLiteral("Non_Standard_Spaces");
const QString CarriageReturnName = QStringLiteral("Carriage_Return");
const QString ConsecutiveSpacesName = QStringLiteral("Consecutive_Spaces");
const QString NonPrintableName = QStringLiteral("Non_Printable");

// Filled by position in execute, so the order of the fields must match the list of names there.
// All are bool, so the compiler wouldn't notice a swap.
struct Steps
{
    bool trim;
    bool lineFeed;
    bool tab;
    bool nonStandardSpaces;
    bool carriageReturn;
    bool consecutiveSpaces;
    bool nonPrintable;
};

// Takes a whole code point, as each half of a pair would count as a surrogate by itself.
// Other_NotAssigned depends on the Unicode tables of the Qt in use, so characters newer than those
// are removed. Other_Format includes the zero-width joiner, so emoji joined by it come apart into
// single ones.
bool isNonPrintable(uint codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

// Tested per code point, so a valid surrogate pair (most emoji) is judged as the character it
// forms; a lone surrogate is removed.
QString removeNonPrintable(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(i + 1);
            // Steps over the low half, which the loop would otherwise meet again as a lone
            // surrogate.
            ++i;
            if (!isNonPrintable(QChar::surrogateToUcs4(c, low))) {
                kept.append(c);
                kept.append(low);
            }
            continue;
        }
        if (!isNonPrintable(c.unicode()))
            kept.append(c);
    }
    return kept;
}

// Each run of spaces becomes one space. A loop rather than a shared pattern: rows are tidied on
// several threads at once.
void collapseSpaceRuns(QString &text)
{
    const int size = int(text.size());
    // The call to data() detaches the string, so other copies sharing its buffer keep their text.
    QChar *chars = text.data();
    int kept = 0;
    bool afterSpace = false;
    for (int i = 0; i < size; ++i) {
        const bool space = chars[i] == QLatin1Char(' ');
        // The write position never passes the read position, so the text can be packed in place:
        // an a, three spaces and a b keep the a, the first space and the b, and are cut from 5
        // characters to 3.
        if (!space || !afterSpace)
            chars[kept++] = chars[i];
        afterSpace = space;
    }
    text.truncate(kept);
}

QString tidy(const QString &text, const Steps &steps)
{
    // Trimming also strips tabs and line breaks at the ends, so the steps below don't turn those
    // into leading or trailing spaces.
    QString result = steps.trim ? text.trimmed() : text;
    if (steps.lineFeed)
        result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (steps.tab)
        result.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (steps.nonStandardSpaces)
        normalizeSpaces(result);
    // Done before the collapse, as removing a carriage return that stands between two spaces
    // brings them together. A carriage return and line feed pair leaves a single space, since the
    // line feed has already become one.
    if (steps.carriageReturn)
        result.remove(QLatin1Char('\r'));
    // The test spares text without a double space the detaching and rewriting.
    if (steps.consecutiveSpaces && result.contains(QLatin1String("  ")))
        collapseSpaceRuns(result);
    // Comes last because tabs and line feeds are control characters: removed earlier, a tab
    // between a and b would give ab and not a b. With their own steps switched off they are
    // removed here, with no space in their place.
    if (steps.nonPrintable)
        result = removeNonPrintable(result);
    return result;
}

} // namespace

TransformWhitespace::TransformWhitespace()
    : Transform(TransformType::Whitespace)
{ }

QSet<QString> TransformWhitespace::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("whitespaces") << QStringLiteral("tabs") << QStringLiteral("cr")
          << QStringLiteral("lf") << QStringLiteral("line") << QStringLiteral("feeds")
          << QStringLiteral("carriage") << QStringLiteral("returns") << QStringLiteral("trims")
          << QStringLiteral("leading") << QStringLiteral("trailing") << QStringLiteral("replaces")
          << QStringLiteral("consecutive") << QStringLiteral("printable") << QStringLiteral("nbsp")
          << QStringLiteral("breaks") << QStringLiteral("spaces") << QStringLiteral("cleanse");
    return words;
}

void TransformWhitespace::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    const QList<Parameter *> steps {
        boolParameter(TrimName, QStringLiteral("trim leading and trailing whitespace"), true,
                      QStringLiteral("Check to trim leading and trailing whitespace.")),
        boolParameter(LineFeedName, QStringLiteral("replace Line Feeds with Spaces"), true,
                      QStringLiteral("Check to replace Line Feeds with Spaces.")),
        boolParameter(TabName, QStringLiteral("replace Tabs with Spaces"), true,
                      QStringLiteral("Check to replace Tabs with Spaces.")),
        boolParameter(
            NonStandardSpacesName, QStringLiteral("replace non-standard Spaces with Spaces"), true,
            QStringLiteral("Check to replace non-standard Spaces (non-breaking Space, Thin Space etc) "
                           "with Spaces.")),
        boolParameter(CarriageReturnName, QStringLiteral("remove Carriage Returns"), true,
                      QStringLiteral("Check to remove Carriage Returns.")),
        boolParameter(ConsecutiveSpacesName, QStringLiteral("convert consecutive Spaces to one Space"), true,
                      QStringLiteral("Check to convert multiple consecutive Spaces into a single Space.")),
        boolParameter(
            NonPrintableName, QStringLiteral("remove non-printable characters"), true,
            QStringLiteral("Remove non-printable characters such as Tab, Line Feed, Carriage Return, "
                           "Bell and Backspace.\nNon-printable characters are of Unicode type Other_* "
                           "and include ASCII codes 0 to 31."))};
    for (Parameter *step : steps) {
        rememberParameter(remember, step);
        addParameter(step);
    }
}

Transform *TransformWhitespace::clone() const
{
    return cloneParametersInto(new TransformWhitespace);
}

Dataset TransformWhitespace::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const QStringList stepNames {
        TrimName,           LineFeedName,          TabName,         NonStandardSpacesName,
        CarriageReturnName, ConsecutiveSpacesName, NonPrintableName};
    QList<bool> on;
    for (const QString &name : stepNames) {
        const Parameter *step = parameter(name);
        // A missing switch gives an empty dataset, not a partly tidied one.
        if (!step)
            return Dataset();
        on.append(step->boolValue());
    }
    if (!columns)
        return Dataset();

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    const Steps steps {on.at(0), on.at(1), on.at(2), on.at(3), on.at(4), on.at(5), on.at(6)};
    frame.rewriteRows([&](const QString &text, RowIndex, ColumnIndex) { return tidy(text, steps); }, true);
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformWhitespace::description() const
{
    return QStringLiteral("Tidy whitespace (Spaces, Tabs, Carriage Returns etc) in the selected column(s).");
}
