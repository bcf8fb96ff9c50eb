#include "transforms/format/transformdateformat.h"

#include "core/columnanalysis.h"
#include "core/dates.h"
#include "core/enums.h"
#include "core/intern.h"
#include "services/settings.h"
#include "transforms/cellexamples.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString InputLocaleName = QStringLiteral("Input_Locale");
const QString InputName = QStringLiteral("Input");
const QString OutputLocaleName = QStringLiteral("Output_Locale");
const QString OutputName = QStringLiteral("Output");
const QString NonDateName = QStringLiteral("Non_Date");
const QString UserDefinedName = QStringLiteral("User_Defined");

const int DetectColumns = 25;
const int DetectValues = 50;

const QString LocaleToolTip
    = QStringLiteral("Choose the locale to convert %1. The locale affects %2.\nE.g. the names of days of the "
                     "week (for 'ddd' and "
                     "'dddd' formats)\nand the months of the year (for 'MMM' and 'MMMM' formats).");

// The input format of the first upstream date column (else the best partial reading found) and
// the first other format of the preferences' list for the output.
QPair<QString, QString> defaultFormats(const QList<UpstreamNode *> &upstream)
{
    QString input = QStringLiteral("d/MM/yyyy");
    QString output = QStringLiteral("yy/MM/dd");
    const UpstreamNode *node = upstream.value(0);
    if (!node || !node->dataset().hasColumns())
        return {input, output};
    const Dataset &dataset = node->dataset();
    const QStringList formats = appSettings()->dateFormatList();
    const int columns = qMin(DetectColumns, dataset.columnCount());
    for (int c = 0; c < columns; ++c) {
        if (!isDateColumn(dataset, ColumnIndex(c), formats, &input, DetectValues))
            continue;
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
    for (const InvalidDateAction action : invalidDateActionOrder())
        actions.append(invalidDateActionName(action));
    auto *nonDate = new Parameter(ParameterType::Selection, NonDateName, QStringLiteral("Non-date"),
                                  actions.first(), actions);
    nonDate->setToolTip(QStringLiteral("What to do with values that don't match '%1'.").arg(input->label()));

    auto *userDefined
        = new Parameter(ParameterType::Text, UserDefinedName, QStringLiteral("With value"), QString());
    userDefined->setToolTip(
        QStringLiteral("The value to set for values that don't match '%1'.").arg(input->label()));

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

    const Dataset &upstreamData = frame.input();
    Dataset &result = frame.result();
    // Each column is written whole at the end, beside the blocks of a table still in them; a null
    // text leaves its cell as it is.
    const int rowCount = upstreamData.rowCount();
    QVector<std::vector<QString>> written(frame.columns().size());
    for (std::vector<QString> &cells : written)
        cells.resize(static_cast<size_t>(rowCount));
    const auto write = [&](int k, int r, const QString &text) {
        written[k][size_t(r)] = text.isNull() ? sharedEmptyText() : text;
    };
    QHash<QString, QString> converted;
    CellExamples nonDates;
    qint64 changed = 0;
    for (int r = 0; r < rowCount; ++r) {
        emitRowProgress(r, rowCount);
        const RowIndex row(r);
        for (int k = 0; k < frame.columns().size(); ++k) {
            const ColumnIndex column = frame.columns().at(k);
            const QString &text = upstreamData.cell(row, column);
            if (text.isEmpty())
                continue;
            const auto known = converted.constFind(text);
            if (known != converted.cend() && !known.value().isEmpty()) {
                write(k, r, known.value());
                ++changed;
                continue;
            }
            const QDateTime dateTime = parseDateTime(text, inputFormat, inputLocale);
            if (dateTime.isValid()) {
                const QString dateText = outputLocale.toString(dateTime, outputFormat);
                if (dateText != text) {
                    write(k, r, dateText);
                    ++changed;
                    converted.insert(text, dateText);
                }
                continue;
            }
            nonDates.addCell(text, upstreamData.columnName(column), r);
            if (action == InvalidDateAction::ChangeToEmpty)
                write(k, r, QString());
            else if (action == InvalidDateAction::ChangeToUserDefined)
                write(k, r, userText);
        }
    }
    for (int k = 0; k < frame.columns().size(); ++k)
        result.setColumnCells(frame.columns().at(k), written.at(k));

    m_warningMessages += nonDates.block(
        QStringLiteral(
            "%1 %2 not converted. Unconverted values either do not match '%3'='%4' or are non-existent "
            "dates for your locale (e.g. 29th February 2023):")
            .arg(QString::number(nonDates.count()),
                 nonDates.count() == 1 ? QStringLiteral("value is") : QStringLiteral("values are"),
                 input->label(), inputFormat),
        true);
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
    return {{UserDefinedName, nonDate->selectionIndex() == int(InvalidDateAction::ChangeToUserDefined)}};
}
