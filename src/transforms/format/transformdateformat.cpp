/*
 * Converts date texts from one format and locale to another, and lists the texts that could not be
 * read. defineParameters() proposes formats by looking at the upstream data; execute() then goes
 * through the selected columns one at a time, parsing each text, writing the new form and
 * remembering it for repeats. Texts that are no dates are kept, emptied or replaced as the user
 * chose. Their first examples are gathered per column and put in row order afterwards for the
 * warning.
 */
#include "transforms/format/transformdateformat.h"

#include "core/columnanalysis.h"
#include "core/dates.h"
#include "core/enums.h"
#include "core/intern.h"
#include "services/settings.h"
#include "transforms/cellexamples.h"
#include "transforms/columnwritepass.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <vector>

namespace {

const QString InputLocaleName = QStringLiteral("Input_Locale");
const QString InputName = QStringLiteral("Input");
const QString OutputLocaleName = QStringLiteral("Output_Locale");
const QString OutputName = QStringLiteral("Output");
const QString NonDateName = QStringLiteral("Non_Date");
const QString UserDefinedName = QStringLiteral("User_Defined");

// Limits on the search for a date column, so that setting up the options stays quick on a large
// table: the number of columns tried, and the value limit passed to isDateColumn().
const int DetectColumns = 25;
const int DetectValues = 50;
// The texts that are no dates listed in the warning.
const int NonDateExamples = 5;

const QString LocaleToolTip
    = QStringLiteral("Choose the locale to convert %1. The locale affects %2.\nE.g. the names of days of the "
                     "week (for 'ddd' and "
                     "'dddd' formats)\nand the months of the year (for 'MMM' and 'MMMM' formats).");

// The input format of the first upstream date column (else the best partial reading found) and
// the first other format of the preferences' list for the output.
QPair<QString, QString> defaultFormats(const QList<UpstreamNode *> &upstream)
{
    // These two stay in place when there is no upstream node or it has no columns.
    QString input = QStringLiteral("d/MM/yyyy");
    QString output = QStringLiteral("yy/MM/dd");
    const UpstreamNode *node = upstream.value(0);
    if (!node || !node->dataset().hasColumns())
        return {input, output};
    const Dataset &dataset = node->dataset();
    const QStringList formats = appSettings()->dateFormatList();
    const int columns = qMin(DetectColumns, dataset.columnCount());
    for (int c = 0; c < columns; ++c) {
        // The detected format comes back through the pointer to input, so input may differ from
        // its initial value from here on.
        if (!isDateColumn(dataset, ColumnIndex(c), formats, &input, DetectValues))
            continue;
        // With the formats A, B, C in the list, a column read as A proposes B, and one read as C
        // proposes A. If the list has no other format, output keeps its initial value.
        for (const QString &format : formats) {
            if (format != input) {
                output = format;
                break;
            }
        }
        break;
    }
    return {input, output};
}

} // namespace

TransformDateFormat::TransformDateFormat()
    : Transform(TransformType::DateFormat)
{ }

QSet<QString> TransformDateFormat::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word :
         {"locale", "converts", "iso", "datetimes", "pm", "am", "milliseconds", "seconds", "minutes", "hours",
          "times", "dddd", "mmmm", "yyyy", "days", "weeks", "months", "years", "dates"})
        words.insert(QString::fromLatin1(word));
    return words;
}

void TransformDateFormat::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);
    // Worked out before the parameters are made, as both text options take their starting value
    // from it.
    const QPair<QString, QString> defaults = defaultFormats(upstream);

    auto *inputLocale = new Parameter(ParameterType::Locale, InputLocaleName, QStringLiteral("Locale from"));
    inputLocale->setToolTip(LocaleToolTip.arg(QStringLiteral("from"), QStringLiteral("the format expected")));

    auto *input
        = new Parameter(ParameterType::Text, InputName, QStringLiteral("Format from"), defaults.first);
    input->setToolTip(QStringLiteral(
        "The current date and/or time format, e.g. d/M/yyyy.\n\nClick the ? button for more details."));

    auto *outputLocale = new Parameter(ParameterType::Locale, OutputLocaleName, QStringLiteral("Locale to"));
    outputLocale->setToolTip(
        LocaleToolTip.arg(QStringLiteral("to"), QStringLiteral("how dates are displayed")));

    auto *output
        = new Parameter(ParameterType::Text, OutputName, QStringLiteral("Format to"), defaults.second);
    output->setToolTip(QStringLiteral(
        "The new date and/or time format, e.g. yyyy-M-d.\n\nClick the ? button for more details."));

    QStringList actions;
    // execute() turns the position in this list back into an InvalidDateAction, so
    // invalidDateActionOrder() must follow the values of the enum.
    for (const InvalidDateAction action : invalidDateActionOrder())
        actions.append(invalidDateActionName(action));
    auto *nonDate = new Parameter(ParameterType::Selection, NonDateName, QStringLiteral("Non-date"),
                                  actions.first(), actions);
    // The label is taken from the input option, so this tip and the warning in execute() follow
    // any change of its wording.
    nonDate->setToolTip(QStringLiteral("What to do with values that don't match '%1'.").arg(input->label()));

    auto *userDefined
        = new Parameter(ParameterType::Text, UserDefinedName, QStringLiteral("With value"), QString());
    userDefined->setToolTip(
        QStringLiteral("The value to set for values that don't match '%1'.").arg(input->label()));

    // The options are added in the order of this list, each one after it has been passed to
    // rememberParameter().
    for (Parameter *option : {inputLocale, input, outputLocale, output, nonDate, userDefined}) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformDateFormat::clone() const
{
    return cloneParametersInto(new TransformDateFormat);
}

Dataset TransformDateFormat::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *inputLocaleParameter = parameter(InputLocaleName);
    const Parameter *input = parameter(InputName);
    const Parameter *outputLocaleParameter = parameter(OutputLocaleName);
    const Parameter *output = parameter(OutputName);
    const Parameter *nonDate = parameter(NonDateName);
    const Parameter *userDefined = parameter(UserDefinedName);
    // The options are used without further checks below, so a single missing one ends the run with
    // an empty dataset.
    if (!columns || !inputLocaleParameter || !input || !outputLocaleParameter || !output || !nonDate
        || !userDefined) {
        m_resultText = CellRewriteFrame::noChangesText();
        return Dataset();
    }

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    const QLocale inputLocale = inputLocaleParameter->localeValue();
    const QLocale outputLocale = outputLocaleParameter->localeValue();
    const QString inputFormat = input->stringValue();
    const QString outputFormat = output->stringValue();
    const QString userText = userDefined->stringValue();
    const auto action = fromInt<InvalidDateAction>(nonDate->selectionIndex());
    // An empty output format would write every valid date as an empty text.
    if (!frame.hasColumns() || inputFormat.isEmpty() || outputFormat.isEmpty()) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }

    for (const Parameter *format : {input, output})
        warnOfDoubtfulDateFormat(format->stringValue(), QStringLiteral("'%1'").arg(format->label()),
                                 m_warningMessages);

    const Dataset &upstreamData = frame.input();
    Dataset &result = frame.result();
    // The texts of dates follow the locale's names, so the rows are read on this thread alone.
    ColumnWritePass pass(*this, upstreamData, false);
    const int columnCount = frame.columns().size();
    // From upstream text to converted text. One table serves all the columns because they share
    // the formats and locales. Dates that come out unchanged and texts that are no dates are not
    // stored, so the latter are parsed, and counted, at each occurrence. The callback changes this
    // table and the counters below without a lock, which relies on the pass staying on one thread.
    QHash<QString, QString> converted;
    // The texts that are no dates by row and then column, as the examples list them: each
    // column's first few, and how many each column has.
    struct NonDate
    {
        // The 0-based row, and the position in frame.columns(), which is not the column's index in
        // the dataset; the listing below maps k back to the column.
        int row;
        int k;
        QString text;
    };
    std::vector<NonDate> nonDateCells;
    int nonDateCount = 0;
    qint64 changed = 0;
    for (int k = 0; k < columnCount; ++k) {
        const int c = frame.columns().at(k).value();
        int nonDatesHere = 0;
        // The callback returns a null QString to leave the cell as it is, and a text that is empty
        // but not null to make it empty. The last two arguments are this column's share of the
        // progress: for the second of four columns, 0.25 to 0.5.
        pass.write(
            result, frame.columns().at(k),
            [&](const Dataset::RowView &cells, int r) {
                const QString text = cells.text(c);
                // An empty cell is not a failed date: it is neither counted nor replaced by the
                // user's value.
                if (text.isEmpty())
                    return QString();
                const auto known = converted.constFind(text);
                // A stored text that is empty fails this test and is worked out again below, where
                // a null text is handled.
                if (known != converted.cend() && !known.value().isEmpty()) {
                    ++changed;
                    return known.value();
                }
                const QDateTime dateTime = parseDateTime(text, inputFormat, inputLocale);
                if (dateTime.isValid()) {
                    // With d/M/yyyy to yyyy-M-d, "3/4/2024" becomes "2024-4-3".
                    const QString dateText = outputLocale.toString(dateTime, outputFormat);
                    // A date already in its output form counts as unchanged.
                    if (dateText == text)
                        return QString();
                    ++changed;
                    converted.insert(text, dateText);
                    // A null text would mean "leave the cell", so it is swapped for the shared
                    // empty one.
                    return dateText.isNull() ? sharedEmptyText() : dateText;
                }
                // The counter goes up for every failed text, but only the first five of a column
                // are stored. That is enough for the list: in an order by row and then column, a
                // column's sixth text has five of its own before it, so it cannot be among the
                // first five.
                if (++nonDatesHere <= NonDateExamples)
                    nonDateCells.push_back({r, k, text});
                if (action == InvalidDateAction::ChangeToEmpty)
                    return sharedEmptyText();
                // Here too a null user value has to become an empty text, or the cell would keep
                // its old one.
                if (action == InvalidDateAction::ChangeToUserDefined)
                    return userText.isNull() ? sharedEmptyText() : userText;
                return QString();
            },
            c, nullptr, double(k) / columnCount, double(k + 1) / columnCount);
        nonDateCount += nonDatesHere;
    }
    // The cells were gathered column by column; sorting brings them into the order in which a
    // reader goes through the table.
    std::sort(nonDateCells.begin(), nonDateCells.end(),
              [](const NonDate &a, const NonDate &b) { return a.row != b.row ? a.row < b.row : a.k < b.k; });
    CellExamples nonDates(NonDateExamples);
    // If one column has 8 failed texts and another 3, nonDateCells holds 5 + 3 = 8 entries and
    // nonDateCount is 11: eight turns add a cell, and the last three just raise the count.
    for (int i = 0; i < nonDateCount; ++i) {
        if (size_t(i) < nonDateCells.size()) {
            const NonDate &cell = nonDateCells[size_t(i)];
            nonDates.addCell(cell.text, upstreamData.columnName(frame.columns().at(cell.k)), cell.row);
        } else {
            // Past the lines shown, which the columns' first few hold: counted only.
            nonDates.addMade([] { return QString(); });
        }
    }

    m_warningMessages += nonDates.block(
        QStringLiteral(
            "%1 %2 not converted. Unconverted values either do not match '%3'='%4' or are non-existent "
            "dates for your locale (e.g. 29th February 2023):")
            .arg(QString::number(nonDates.count()),
                 nonDates.count() == 1 ? QStringLiteral("value is") : QStringLiteral("values are"),
                 input->label(), inputFormat),
        true);
    // Cells that were not converted make up the second number, empty ones and dates already in the
    // output form among them.
    m_resultText = CellRewriteFrame::changedText(changed, frame.cellCount() - changed);
    return frame.result();
}

QString TransformDateFormat::description() const
{
    return QStringLiteral("Change the date and/or time format in the selected column(s).");
}

QList<QPair<QString, bool>> TransformDateFormat::parameterEnabledStates() const
{
    const Parameter *nonDate = parameter(NonDateName);
    if (!nonDate)
        return {};
    // The replacement text is of use just for the action that writes it.
    return {{UserDefinedName, nonDate->selectionIndex() == int(InvalidDateAction::ChangeToUserDefined)}};
}
