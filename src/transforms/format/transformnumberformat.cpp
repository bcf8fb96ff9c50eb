/*
 * Each selected cell is turned into a double and then back into text, and two settings groups
 * steer the two halves. For the Dot, Comma and Automatic choices the text is first cut down to its
 * digits and one decimal separator and then parsed in the default locale; the two locale choices
 * parse the text as it stands. Automatic settles the separator column by column before any cell is
 * rewritten, because the rewrite itself only looks it up. The rewrite collects non-numbers in
 * separate per-range records, which are merged into one warning at the end. Parameters are found
 * by name, so they must have been defined before execution.
 */
#include "transforms/format/transformnumberformat.h"

#include "core/enums.h"
#include "core/numbers.h"
#include "services/settings.h"
#include "transforms/cellexamples.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QHash>

#include <deque>

namespace {

// These names tie the methods together: defineParameters registers each option under one, and the
// later lookups use the same constant. If a lookup in execute finds nothing, the run returns an
// empty dataset.
const QString DecimalFromName = QStringLiteral("Decimal_From");
const QString InputLocaleName = QStringLiteral("Input_Locale");
const QString FormatName = QStringLiteral("Format");
const QString PrecisionName = QStringLiteral("Precision");
const QString OutputLocaleName = QStringLiteral("Output_Locale");
const QString GroupSeparatorName = QStringLiteral("Group_Separator");
const QString NonNumericName = QStringLiteral("Non_Numeric");

// The values are positions in decimalFromChoices, because execute compares them with the selection
// index. Reordering or inserting a choice means changing both lists together, and the tool tip,
// which describes the choices by position.
enum DecimalFrom { Automatic = 0, Dot = 1, Comma = 2, PreferencesLocale = 3, SelectedLocale = 4 };

// Rows past this limit have no say in Automatic mode: a column whose first dot or comma stands in
// its 51st value gets the default separator.
const int DetectRows = 50;

const QStringList &decimalFromChoices()
{
    static const QStringList choices {"Automatic", "US/UK . (dot)", "European , (comma)",
                                      "Locale in Preferences", "Selected locale"};
    return choices;
}

QString groupSeparatorToolTip()
{
    const QLocale locale;
    // The shortest form gives a whole number no decimals, so the two samples differ by their group
    // separators alone, for example 1000000 and 1,000,000 in a US English locale.
    const QString grouped = locale.toString(1000000.0, 'f', QLocale::FloatingPointShortest);
    QString plain = grouped;
    plain.remove(locale.groupSeparator());
    return QStringLiteral(
               "Check to include the group separator for your locale.\nE.g. to turn '%1' into '%2'.")
        .arg(plain, grouped);
}

// Keeps digits, the kept separator and every character that may belong to a number or its
// currency; drops white space, the other separator and apostrophes used as digit groups.
QString reduced(const QString &text, QChar kept, QChar target)
{
    QString working;
    working.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // The kept separator has to be accepted here, before the test below that drops dots and
        // commas alike. With a comma kept and a dot as target, "1.234,56" loses its dot, becomes
        // "1234,56" and ends as "1234.56".
        if ((u >= '0' && u <= '9') || (u > 0x7F && c.category() == QChar::Number_DecimalDigit) || c == kept) {
            working.append(c);
            continue;
        }
        if (c.isSpace() || u == '.' || u == ',' || u == '\'' || u == 0x2019)
            continue;
        // Letters, signs and currency symbols stay in, so a cell such as "12 abc" becomes "12abc"
        // and not a plain 12; whether the result is a number is left to the parser.
        working.append(c);
    }
    if (kept != target)
        working.replace(kept, target);
    return working;
}

// A double's exact decimal form has at most 767 significant digits, and the significant-digit
// forms drop trailing zeros: a larger precision writes the same text, only ever more slowly.
constexpr int MostSignificantDigitsOfDouble = 767;

int formattingPrecision(char format, int precision)
{
    // For g and G the precision counts significant digits, so 1000 becomes 767 without changing
    // the text. For e and f it counts digits after the decimal point, which are filled up with
    // zeros, so 1000 must stay 1000.
    return format == 'g' || format == 'G' ? qMin(precision, MostSignificantDigitsOfDouble) : precision;
}

} // namespace

QString formatNumberInLocale(const QLocale &locale, double number, const QString &letter, int precision,
                             bool keepGroupSeparators)
{
    const bool shortest = letter == QLatin1String("s");
    // QLocale has no "s" format: it is written as f with the special shortest precision, and the
    // caller's precision is then ignored. An empty letter also falls back to f, but with the
    // caller's precision.
    const char format = shortest || letter.isEmpty() ? 'f' : letter.at(0).toLatin1();
    QString text = locale.toString(number, format,
                                   shortest ? int(QLocale::FloatingPointShortest)
                                            : formattingPrecision(format, precision));
    // Rounding can leave a minus sign on a zero. With f and precision 3, -0.0004 is written
    // "-0.000", reads back as 0 and loses its sign, while -0.0006 is written "-0.001" and keeps
    // it. Reading the text back finds this for whatever format and precision were used.
    if (number < 0 && text.size() >= 2) {
        bool ok = false;
        const double readBack = parseDoubleInLocale(locale, text, false, false, &ok);
        // The locale's negative sign may be a character other than the ASCII hyphen, so both are
        // recognised; the first character is removed only if it is one of them.
        if (ok && readBack == 0 && (text.at(0) == QLatin1Char('-') || text.at(0) == locale.negativeSign()))
            text.remove(0, 1);
    }
    // Grouping is part of what the locale writes by default, so leaving it out is a removal
    // afterwards: "1,234.500" becomes "1234.500" where the comma is the group separator.
    if (!keepGroupSeparators)
        text.remove(locale.groupSeparator());
    return text;
}

TransformNumberFormat::TransformNumberFormat()
    : Transform(TransformType::NumberFormat)
    , m_formatLetters {"e", "E", "f", "g", "G", "s"}
{ }

QSet<QString> TransformNumberFormat::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("radix") << QStringLiteral("convert") << QStringLiteral("currency")
          << QStringLiteral("locale") << QStringLiteral("separators") << QStringLiteral("scientific")
          << QStringLiteral("exponents") << QStringLiteral("places") << QStringLiteral("points")
          << QStringLiteral("decimals") << QStringLiteral("precision") << QStringLiteral("numeric")
          << QStringLiteral("numbers");
    return words;
}

void TransformNumberFormat::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    const QStringList &modes = decimalFromChoices();
    auto *decimalFrom = new Parameter(ParameterType::Selection, DecimalFromName, QStringLiteral("From"),
                                      modes.first(), modes);
    decimalFrom->setToolTip(
        QStringLiteral(
            "Whether . (Dot) or , (Comma) characters should be interpreted as the decimal separator in "
            "the input dataset:\n\n%1: Make an intelligent guess for each column, based on the input "
            "data.\n%2: Use . (Dot) as the decimal separator.\n%3: Use , (Comma) as the decimal "
            "separator.\n%4: Use the locale in the 'Preferences' window.\n%5: Use the selected "
            "locale.\n\nClick the ? button for more details.")
            .arg(modes.at(0), modes.at(1), modes.at(2), modes.at(3), modes.at(4)));

    auto *inputLocale
        = new Parameter(ParameterType::Locale, InputLocaleName, QStringLiteral("Locale from"), QLocale());
    inputLocale->setToolTip(
        QStringLiteral("Choose the locale to convert from. The locale affects how numbers are "
                       "interpreted.\nE.g. the decimal place and group symbols."));

    auto *format = new Parameter(ParameterType::Selection, FormatName, QStringLiteral("Format to"),
                                 QStringLiteral("f"), m_formatLetters);
    format->setToolTip(
        QStringLiteral("The new number format.\ne=exponent, e.g.: 1.230e+06\nE=exponent, e.g.: "
                       "1.230E+06\nf=floating point, e.g.: 1230000.000\ng=most concise of e or "
                       "f\nG=most concise of E or f\ns=shortest accurate, e.g.: 1230000\n\nClick "
                       "the ? button for more details."));

    auto *precision = new Parameter(ParameterType::Int, PrecisionName, QStringLiteral("Precision to"), 3);
    precision->setToolTip(QStringLiteral(
        "The number of digits after the decimal point.\n\nClick the ? button for more details."));

    auto *outputLocale
        = new Parameter(ParameterType::Locale, OutputLocaleName, QStringLiteral("Locale to"), QLocale());
    outputLocale->setToolTip(
        QStringLiteral("Choose the locale to convert to. The locale affects how numbers are "
                       "displayed.\nE.g. the decimal place and group symbols."));

    Parameter *groupSeparator = boolParameter(GroupSeparatorName, QStringLiteral("use group separator"),
                                              false, groupSeparatorToolTip());

    // execute converts the selected index back with fromInt, so an action's position in this list
    // has to match its enumerator's number.
    QStringList actions;
    for (const InvalidNumberAction action : invalidNumberActionOrder())
        actions.append(invalidNumberActionName(action));
    auto *nonNumeric = new Parameter(ParameterType::Selection, NonNumericName, QStringLiteral("Non-numeric"),
                                     actions.first(), actions);
    nonNumeric->setToolTip(
        QStringLiteral("What to do with non-numeric values.\nWhat is interpreted as a number may "
                       "depend on your 'Locale' setting in 'Preferences'.\n(%1=not a number).")
            .arg(QStringLiteral("NaN")));

    for (Parameter *option :
         {decimalFrom, inputLocale, format, precision, outputLocale, groupSeparator, nonNumeric}) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformNumberFormat::clone() const
{
    return cloneParametersInto(new TransformNumberFormat);
}

QChar TransformNumberFormat::detectDecimalSeparator(const Dataset &dataset, ColumnIndex column,
                                                    QChar defaultSeparator)
{
    QChar separator = defaultSeparator;
    // A column shorter than the limit is checked whole, and an empty one casts no votes and keeps
    // the default.
    const int rows = qMin(DetectRows, dataset.rowCount());
    int dots = 0;
    int commas = 0;
    for (int r = 0; r < rows; ++r) {
        const QString &text = dataset.cell(RowIndex(r), column);
        const int dotCount = text.count(QLatin1Char('.'));
        const int commaCount = text.count(QLatin1Char(','));
        // Each value casts at most one vote. A separator that occurs exactly once is taken as the
        // decimal one, since group separators may repeat: "1,234,567.89" votes dot and "1.234.567"
        // does not vote. A lone comma votes comma, even in "1,234".
        if (dotCount == 1 && commaCount != 1) {
            ++dots;
        } else if (dotCount == 1) {
            // With one of each, the later one is the decimal separator: "1,234.56" votes dot and
            // "1.234,56" votes comma.
            if (text.indexOf(QLatin1Char('.')) > text.indexOf(QLatin1Char(',')))
                ++dots;
            else
                ++commas;
        } else if (commaCount == 1) {
            ++commas;
        }
    }
    const QString name = dataset.columnName(column);
    const QString number = QString::number(column.value() + 1);
    // The majority wins, and a warning is added only if the other side had votes too, as with 40
    // dots and 2 commas. A tie, including no votes at all, keeps the default without a warning.
    if (dots > commas) {
        separator = QLatin1Char('.');
        if (commas > 0)
            m_warningMessages.append(
                QStringLiteral(
                    "In column '%1' (%2) some numeric values may not have a . (Dot) decimal separator.")
                    .arg(name, number));
    } else if (commas > dots) {
        separator = QLatin1Char(',');
        if (dots > 0)
            m_warningMessages.append(
                QStringLiteral(
                    "In column '%1' (%2) some numeric values may not have a , (Comma) decimal separator.")
                    .arg(name, number));
    }
    // All values go into a single arg call, so a column name that itself contains something like
    // %2 is not filled in by a later substitution.
    m_infoMessages.append(
        QStringLiteral("In column '%1' (%2) of %3 values checked:\n%4 have probable Dot decimal "
                       "separator.\n%5 have probable Comma decimal separator.")
            .arg(name, number, QString::number(rows), QString::number(dots), QString::number(commas)));
    // After a tie with votes this names the default separator; with no votes, nothing was detected
    // and no choice is announced.
    if (dots + commas > 0)
        m_infoMessages.append(QStringLiteral("'%1' chosen as likely decimal separator.").arg(separator));
    // The empty entry sets this column's lines apart from those of the next.
    m_infoMessages.append(QString());
    return separator;
}

Dataset TransformNumberFormat::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *decimalFrom = parameter(DecimalFromName);
    const Parameter *inputLocaleParameter = parameter(InputLocaleName);
    const Parameter *format = parameter(FormatName);
    const Parameter *precisionParameter = parameter(PrecisionName);
    const Parameter *outputLocaleParameter = parameter(OutputLocaleName);
    const Parameter *groupSeparator = parameter(GroupSeparatorName);
    const Parameter *nonNumeric = parameter(NonNumericName);
    if (!columns || !decimalFrom || !inputLocaleParameter || !format || !precisionParameter
        || !outputLocaleParameter || !groupSeparator || !nonNumeric)
        return Dataset();

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    const int mode = decimalFrom->selectionIndex();
    // The three separator modes use the default locale because their text is first rewritten with
    // that locale's decimal point.
    const QLocale inputLocale = mode == PreferencesLocale ? appSettings()->locale()
        : mode == SelectedLocale                          ? inputLocaleParameter->localeValue()
                                                          : QLocale();
    const QString letter = m_formatLetters.value(format->selectionIndex());
    const int precision = precisionParameter->intValue();
    const QLocale outputLocale = outputLocaleParameter->localeValue();
    const auto action = fromInt<InvalidNumberAction>(nonNumeric->selectionIndex());
    const QString replacement = invalidNumberReplacement(action);
    // This is the fallback for detection, which chooses between dot and comma only, so a default
    // locale with another decimal point falls back to the dot.
    QChar target = QLocale().decimalPoint();
    if (target != QLatin1Char('.') && target != QLatin1Char(','))
        target = QLatin1Char('.');
    const bool reduces = mode == Automatic || mode == Dot || mode == Comma;
    // In Automatic mode this value is not used: each column gets its detected separator instead.
    QChar kept = mode == Comma ? QLatin1Char(',') : QLatin1Char('.');
    // The reduced text is read in the default locale, so its decimal point becomes that locale's own,
    // which need not be a dot or a comma.
    const QChar point = inputLocale.decimalPoint();

    // With no column to rewrite, the run ends before the size check and the detection can add
    // messages.
    if (!frame.hasColumns()) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }
    // Formatting writes every digit it is asked for into a working buffer first and keeps them,
    // after up to 330 characters of sign, whole digits and exponent.
    if (letter != QLatin1String("s")) {
        const int digits = formattingPrecision(letter.isEmpty() ? 'f' : letter.at(0).toLatin1(), precision);
        const ResultSize size(frame.input().rowCount(), frame.columns().size(), qint64(digits) + 330,
                              double(digits));
        if (size.refuses(ResultSize::parameterCause(*precisionParameter), m_warningMessages, error))
            return Dataset();
    }

    const Dataset &input = frame.input();
    // Both tables are filled before the rewrite and must not change during it, since the ranges
    // hold pointers to the names. Detecting here also runs once per column and adds its messages
    // in column order.
    QHash<int, QChar> keptOfColumn;
    QHash<int, QString> nameOfColumn;
    for (const ColumnIndex column : frame.columns()) {
        keptOfColumn.insert(column.value(),
                            mode == Automatic ? detectDecimalSeparator(input, column, target) : kept);
        nameOfColumn.insert(column.value(), input.columnName(column));
    }
    const bool groups = groupSeparator->boolValue();
    // What each range of rows met, taken column after column in row order.
    struct Range
    {
        QChar kept;
        // Points into nameOfColumn and owns nothing.
        const QString *name = nullptr;
        CellExamples nonNumbers;
    };
    // A deque keeps its elements in place when it grows at the end. The rewrite holds on to the
    // pointers returned below, which a growing vector would leave dangling.
    std::deque<Range> ranges;
    frame.reportEveryThousandCells();
    frame.rewriteRowsWith(
        [&](ColumnIndex column) {
            // This appends to the shared deque without a lock, so calls must not overlap. The name
            // lookup has no end check and relies on the column being one of frame.columns().
            Range &range = ranges.emplace_back();
            range.kept = keptOfColumn.value(column.value());
            range.name = &*nameOfColumn.constFind(column.value());
            return &range;
        },
        [&](Range *range, const QString &text, RowIndex row, ColumnIndex, bool &) {
            const QString working = reduces ? reduced(text, range->kept, point) : text;
            bool ok = false;
            const double number = parseDoubleInLocale(inputLocale, working, false, true, &ok);
            if (ok)
                return formatNumberInLocale(outputLocale, number, letter, precision, groups);
            // The example recorded is the text that was parsed, not the cell: with a comma kept,
            // "n. a." is listed as "na".
            range->nonNumbers.addCell(working, *range->name, row.value());
            // Leave returns the original cell, so spaces and separators dropped for parsing are
            // still there.
            return action == InvalidNumberAction::Leave ? text : replacement;
        },
        true);
    CellExamples nonNumbers;
    // Merging follows the order in which the ranges were created, not the order in which they were
    // finished.
    for (const Range &range : ranges)
        nonNumbers.addLater(range.nonNumbers);
    m_warningMessages += nonNumbers.block(
        QStringLiteral("%1 non-numeric %2:")
            .arg(QString::number(nonNumbers.count()), CellExamples::valueNoun(nonNumbers.count())),
        true);
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformNumberFormat::description() const
{
    return QStringLiteral("Change the number format in the selected column(s).");
}

QList<QPair<QString, bool>> TransformNumberFormat::parameterEnabledStates() const
{
    const Parameter *decimalFrom = parameter(DecimalFromName);
    const Parameter *format = parameter(FormatName);
    if (!decimalFrom || !format || !parameter(PrecisionName))
        return {};
    // These conditions mirror execute, which reads the input locale only for "Selected locale" and
    // ignores the precision for "s"; a change to either rule belongs in both places.
    return {{InputLocaleName, decimalFrom->selectionIndex() == SelectedLocale},
            {PrecisionName, format->selectionText() != QLatin1String("s")}};
}
