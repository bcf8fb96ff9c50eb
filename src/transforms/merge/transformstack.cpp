/*
 * Stacks the rows of several tables into one, lining up their columns by header name or by
 * position. execute works in two passes: it first walks the inputs with their rows left out,
 * growing the result's columns and recording for each input a piece that maps result columns to
 * input columns. stackRows then goes through the pieces in order and writes the rows, once the
 * final width is known. Along the way addInfo and addWarning gather a capped report of what was
 * aligned, added, ignored or missing.
 */
#include "transforms/merge/transformstack.h"

#include "core/numbers.h"
#include "services/memoryguard.h"
#include "transforms/counttext.h"
#include "transforms/merge/mergeparameters.h"
#include "transforms/parameter.h"
#include "transforms/rowblockwriter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QMap>

#include <algorithm>
#include <vector>

namespace {

// These strings are the keys that tie defineParameters to the later lookups in execute and
// parameterEnabledStates, so both sides must go through the same constants.
const QString AlignColsName = QStringLiteral("Align_Cols");
const QString OnlyFirstColsName = QStringLiteral("Only_First_Cols");
const QString AddSeparatorsName = QStringLiteral("Add_Separators");
const QString SeparatorValueName = QStringLiteral("User_Defined_Row_Value");

// The size is tested after a line is stored, so a list still takes the line that brings it to 1000
// and refuses those after it.
const int MaxReportLines = 999;

// The first unused column whose name equals name in one of the four forms, tried form by form:
// as written, lower-cased, trimmed, trimmed and lower-cased.
int matchingColumn(const QVector<QStringList> &resultForms, const QVector<bool> &used,
                   const QVector<QStringList> &inputForms, int column)
{
    // The form is the outer loop, so a closer match further right beats a looser one further left:
    // with result columns 'ID' and 'id', an input column 'id' goes to the second, although the
    // first would match once lower-cased.
    for (int form = 0; form < resultForms.size(); ++form) {
        const QString &name = inputForms.at(form).at(column);
        const QStringList &names = resultForms.at(form);
        for (int k = 0; k < names.size(); ++k) {
            // Skipping used columns lets repeated names pair up in order: two input columns 'id'
            // over two result columns 'id' take the first and then the second, and a third one
            // finds none and gets -1.
            if (!used.at(k) && names.at(k) == name)
                return k;
        }
    }
    return -1;
}

// Gives the lists in the order matchingColumn tries them, strictest first. Result and input names
// must both come through here, since forms are compared by their place in the list. ' Id ' becomes
// ' Id ', ' id ', 'Id' and 'id'.
QVector<QStringList> nameForms(const QStringList &names)
{
    QStringList lower;
    QStringList trimmed;
    QStringList trimmedLower;
    for (const QString &name : names) {
        lower.append(name.toLower());
        trimmed.append(name.trimmed());
        trimmedLower.append(name.trimmed().toLower());
    }
    return {names, lower, trimmed, trimmedLower};
}

// inputNumber counts from 1, so callers holding an index pass i + 1. All three values go into one
// arg call, so a '%1' inside a node's name is not taken for a placeholder.
QString inputLabel(int inputNumber, const UpstreamNode &node)
{
    return QStringLiteral("Input %1 (%2, %3)")
        .arg(QString::number(inputNumber), node.name(), node.sizeLabel());
}

} // namespace

TransformStack::TransformStack()
    : Transform(TransformType::Stack)
{ }

QSet<QString> TransformStack::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("stacks") << QStringLiteral("two") << QStringLiteral("2")
          << QStringLiteral("appends") << QStringLiteral("above") << QStringLiteral("below")
          << QStringLiteral("top") << QStringLiteral("bottom") << QStringLiteral("vertically")
          << QStringLiteral("aligns") << QStringLiteral("reorders") << QStringLiteral("separators")
          << QStringLiteral("union") << QStringLiteral("vstack");
    return words;
}

void TransformStack::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    // Kept as the baseline that reorderInputs compares later input orders with.
    m_inputOrder = nodeIds(upstream);

    // The order of the choices matters: execute reads the selection by index and takes 0 as
    // aligning by header name and anything else as aligning by column number.
    auto *align = new Parameter(ParameterType::Selection, AlignColsName, QStringLiteral("Align columns by"),
                                QStringLiteral("Header name"),
                                QStringList {QStringLiteral("Header name"), QStringLiteral("Column number")});
    align->setToolTip(QStringLiteral("How to align columns in different inputs.\nE.g. If you align by header "
                                     "name, any columns called 'id' will be aligned under the 'id' column in "
                                     "the first input."));
    auto *separatorValue = new Parameter(ParameterType::Text, SeparatorValueName,
                                         QStringLiteral("With value"), QStringLiteral("---"));
    separatorValue->setToolTip(
        QStringLiteral("The user defined value for each column of the separator row."));

    const QList<Parameter *> all {
        align,
        boolParameter(
            OnlyFirstColsName, QStringLiteral("use only top dataset columns"), false,
            QStringLiteral("Keep only the columns in the top dataset.\nIgnore columns that appear only "
                           "in other datasets.")),
        boolParameter(AddSeparatorsName, QStringLiteral("add separator rows"), false,
                      QStringLiteral("Add a separator row between each stacked dataset.")),
        separatorValue};
    for (Parameter *parameter : all) {
        rememberParameter(remember, parameter);
        addParameter(parameter);
    }
}

Transform *TransformStack::clone() const
{
    auto *copy = new TransformStack;
    // The input order is not a parameter, so it is copied by hand; without it the copy would
    // report a change at its first reorderInputs call.
    copy->m_inputOrder = m_inputOrder;
    return cloneParametersInto(copy);
}

// Once the list is full the flag stays set until the next execute, which also uses it to decide
// whether to add the closing '...etc' line.
void TransformStack::addInfo(const QString &line)
{
    if (m_infoFull)
        return;
    m_infoMessages.append(line);
    m_infoFull = m_infoMessages.size() > MaxReportLines;
}

void TransformStack::addWarning(const QString &line)
{
    if (m_warningsFull)
        return;
    m_warningMessages.append(line);
    m_warningsFull = m_warningMessages.size() > MaxReportLines;
}

// Aligns all inputs before writing any row, because a later input can still widen the result. With
// no inputs it returns an empty dataset at once.
Dataset TransformStack::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    Dataset result;
    const int n = upstream.size();
    if (n == 0)
        return result;
    m_infoFull = false;
    m_warningsFull = false;

    const Parameter *align = parameter(AlignColsName);
    const Parameter *onlyFirstCols = parameter(OnlyFirstColsName);
    const Parameter *addSeparators = parameter(AddSeparatorsName);
    const Parameter *separatorValueParameter = parameter(SeparatorValueName);
    if (align && onlyFirstCols && addSeparators && separatorValueParameter) {
        const bool separatorsOn = addSeparators->boolValue();
        const bool newColumnsAllowed = !onlyFirstCols->boolValue();
        const QString separatorValue = separatorValueParameter->stringValue();
        const bool byName = align->selectionIndex() == 0;

        // The columns are aligned first on the tables' shapes alone (result holds no rows
        // meanwhile); then each input's rows are read in place into blocks of the result.
        std::vector<StackedPiece> pieces;
        // Entry i collects the names of result columns that input i lacks. alignByName fills it
        // from two sides: for the input being aligned, and for earlier inputs whenever a new
        // column appears.
        QVector<QStringList> missingColumns(n);
        Dataset lastInput;
        for (int i = 0; i < n; ++i) {
            const UpstreamNode &node = *upstream.at(i);
            const Dataset input = node.dataset();
            emitProgress(double(i) / n);
            // Alignment needs only the column names, ids and count, so it gets a copy without
            // rows, while input keeps its rows for the piece.
            Dataset shape = input;
            shape.selectRows({});
            if (separatorsOn && i > 0 && result.hasColumns())
                pieces.push_back({Dataset(), {}, true});
            addInfo(inputLabel(i + 1, node) + QLatin1Char(':'));
            if (result.hasNoColumns()) {
                // Rows stacked so far, if any, have no columns and go with the table they were in.
                result = shape;
                lastInput = input;
                // An input without columns leaves a piece here while the result still has no
                // columns. Clearing makes the first table with columns the first piece, and no
                // separator can precede it.
                pieces.clear();
                // This table defines the result's columns, so its map is the identity: result
                // column c is read from input column c.
                std::vector<int> sources(size_t(input.columnCount()));
                for (int c = 0; c < input.columnCount(); ++c) {
                    sources[size_t(c)] = c;
                    addInfo(QStringLiteral("Added '%1' (column %2)")
                                .arg(input.columnName(ColumnIndex(c)), QString::number(c + 1)));
                }
                pieces.push_back({input, std::move(sources), false});
            } else if (input.hasColumns()) {
                // Both functions change result as well as returning the map, so inputs must be
                // aligned in their stacking order: each one is matched against the columns left by
                // those before it.
                std::vector<int> sources = byName
                    ? alignByName(result, shape, i, newColumnsAllowed, missingColumns)
                    : alignByNumber(result, shape, node, i, newColumnsAllowed);
                pieces.push_back({input, std::move(sources), false});
            }
            if (byName) {
                // Names are counted exactly as written, so 'id', 'id' and 'ID' give one warning,
                // for two columns named 'id'. Repeats matter only when aligning by name, where
                // they are paired by position.
                QMap<QString, int> nameCounts;
                for (const QString &name : input.headers())
                    ++nameCounts[name];
                for (auto it = nameCounts.constBegin(); it != nameCounts.constEnd(); ++it) {
                    if (it.value() > 1) {
                        addWarning(QStringLiteral("%1 column(s) named '%2' in input datatset %3\n")
                                       .arg(QString::number(it.value()), it.key(), QString::number(i + 1)));
                    }
                }
            }
            addInfo(QString());
        }
        // Still no columns means that no input had any; the last input then stands as the result.
        if (result.hasNoColumns())
            result = lastInput;
        else
            stackRows(result, pieces, separatorValue);

        // Appended straight to the list, since addInfo turns lines away once the flag is set.
        if (m_infoFull)
            m_infoMessages.append(QStringLiteral("\n...etc"));
        // A second loop over the inputs, because what an input lacks is known only after the last
        // one has been aligned: an input of 2 columns in a final dataset of 5 is reported as 3
        // short.
        for (int i = 0; i < n; ++i) {
            const UpstreamNode &node = *upstream.at(i);
            if (!byName) {
                const int fewer = result.columnCount() - node.columnCount();
                if (fewer > 0) {
                    addWarning(QStringLiteral("%1 has %2 column(s) less than the final dataset\n")
                                   .arg(inputLabel(i + 1, node), QString::number(fewer)));
                }
            } else if (!missingColumns.at(i).isEmpty()) {
                addWarning(QStringLiteral("%1 missing %2 column(s) in the final dataset:")
                               .arg(inputLabel(i + 1, node), QString::number(missingColumns.at(i).size())));
                for (const QString &name : missingColumns.at(i))
                    addWarning(name);
                addWarning(QString());
            }
        }
        if (m_warningsFull)
            m_warningMessages.append(QStringLiteral("\n...etc"));
        // Added columns bring their ids along from their own inputs, and such an id may already be
        // present in the result.
        result.clearDuplicateColumnIds();
    }
    m_resultText
        = QStringLiteral("%1 %2 stacked")
              .arg(formatInteger(n, true), countNoun(n, QStringLiteral("input"), QStringLiteral("inputs")));
    return result;
}

// Expects result to have its final columns and no rows. Every row written must come to exactly
// width cells before endRow, whichever branch writes it.
void TransformStack::stackRows(Dataset &result, const std::vector<StackedPiece> &pieces,
                               const QString &separatorValue)
{
    // A single table stacked whole is its own result, its cells left where they lie.
    if (pieces.size() == 1 && int(pieces.front().sources.size()) == result.columnCount()) {
        // A lone piece is the first table with columns, whose map is the identity, so the input
        // already has the result's columns in the right order.
        result = pieces.front().input;
        return;
    }
    const int width = result.columnCount();
    RowBlockWriter rows(result);
    for (const StackedPiece &piece : pieces) {
        if (piece.separator) {
            for (int c = 0; c < width; ++c)
                rows.appendCell(separatorValue);
            rows.endRow();
            continue;
        }
        const Dataset &input = piece.input;
        // Rows in blocks whose columns line up with the result's are appended by sharing the
        // blocks; the rows written so far go first.
        rows.handOver();
        // When the blocks cannot be shared the call returns false, and the rows are copied cell by
        // cell below.
        if (result.appendSharedRows(input, piece.sources))
            continue;
        // A map is as long as the result was wide when its input was aligned. If the first input
        // has 2 columns and the second adds one, width is 3 and count is 2 for the first, so each
        // of its rows ends with one empty cell.
        const int count = std::min(width, int(piece.sources.size()));
        Dataset::RowWalk walk(input, RowIndex(0));
        for (int r = 0; r < input.rowCount(); ++r) {
            // Progress was reported once per input as its columns were aligned; the memory and
            // stop checks still run while the rows are written.
            MemoryGuard::check();
            countGrowth(width);
            const Dataset::RowView cells = walk.next();
            for (int k = 0; k < count; ++k) {
                const int source = piece.sources[size_t(k)];
                // A source of -1 marks a result column this input has no match for; the null view
                // writes an empty cell, which keeps the later cells in their columns.
                rows.appendCell(source >= 0 ? cells.at(source) : QStringView());
            }
            rows.appendEmpty(width - count);
            rows.endRow();
        }
    }
}

// Returns, for each result column, the input column to read, or -1. With result columns id, name
// and input columns Name, id, age, Name goes under name, id under id, and age is appended if
// allowed, giving {1, 0, 2}.
std::vector<int> TransformStack::alignByName(Dataset &result, const Dataset &input, int inputNumber,
                                             bool newColumnsAllowed, QVector<QStringList> &missingColumns)
{
    const QStringList resultNames = result.headers();
    const QVector<QStringList> resultForms = nameForms(resultNames);
    const QStringList inputNames = input.headers();
    const QVector<QStringList> inputForms = nameForms(inputNames);
    // A result column takes at most one column of each input; columns added for this input are
    // no match targets for its later columns.
    QVector<bool> used(resultNames.size(), false);
    const QString datasetNumber = QString::number(inputNumber + 1);
    std::vector<int> sources(size_t(result.columnCount()), -1);

    for (int c = 0; c < input.columnCount(); ++c) {
        const ColumnIndex column(c);
        const int k = matchingColumn(resultForms, used, inputForms, c);
        if (k >= 0) {
            sources[size_t(k)] = c;
            addInfo(QStringLiteral("Aligned '%1' (column %2) under '%3' (column %4)")
                        .arg(inputNames.at(c), QString::number(c + 1), result.columnName(ColumnIndex(k)),
                             QString::number(k + 1)));
            used[k] = true;
        } else if (newColumnsAllowed) {
            result.appendColumn();
            const ColumnIndex added = result.lastColumn();
            result.setColumnId(added, input.columnId(column));
            // Pushed together with the appended column, so the map stays as long as the result is
            // wide.
            sources.push_back(c);
            // The input's name is taken over only if both tables have a header; otherwise the
            // result's header is left alone.
            if (result.hasHeader() && input.hasHeader()) {
                QStringList header = result.headerList();
                header.last() = inputNames.at(c);
                result.setHeader(header);
            }
            // Read back from the result, so the report shows the name the column really has there,
            // whether or not the header was changed above.
            const QString name = result.columnName(added);
            addInfo(QStringLiteral("Added '%1' (column %2) from dataset %3")
                        .arg(name, QString::number(added.value() + 1), datasetNumber));
            // The column is new, so no earlier input has it: for the third input (inputNumber 2)
            // the name goes to the lists of inputs 0 and 1.
            for (int j = 0; j < inputNumber; ++j)
                missingColumns[j].append(name);
        } else {
            addInfo(QStringLiteral("Ignored '%1' (column %2) from dataset %3")
                        .arg(inputNames.at(c), QString::number(c + 1), datasetNumber));
        }
    }
    // Runs over the names from before this input, so columns it has just added are not reported as
    // unmatched. The unmatched ones keep -1 in the map.
    for (int k = 0; k < resultNames.size(); ++k) {
        if (used.at(k))
            continue;
        addInfo(
            QStringLiteral("No match for '%1' (column %2)").arg(resultNames.at(k), QString::number(k + 1)));
        missingColumns[inputNumber].append(resultNames.at(k));
    }
    return sources;
}

// Puts column c under column c whatever the names. With 3 result columns and 5 input columns, the
// result grows to 5 if new columns are allowed; otherwise the map stops at 3 and the last 2 are
// ignored.
std::vector<int> TransformStack::alignByNumber(Dataset &result, const Dataset &input,
                                               const UpstreamNode &node, int inputNumber,
                                               bool newColumnsAllowed)
{
    // Kept from before any widening, because the report below needs it to tell aligned columns
    // from added ones.
    const int before = result.columnCount();
    const int inputColumns = input.columnCount();
    const QString datasetNumber = QString::number(inputNumber + 1);
    if (inputColumns > before && newColumnsAllowed) {
        result.setColumnCount(inputColumns);
        for (int c = before; c < inputColumns; ++c)
            result.setColumnId(ColumnIndex(c), input.columnId(ColumnIndex(c)));
        if (input.hasHeader()) {
            // Read after the widening, so that the list has an entry for each added column to
            // overwrite; the first names stay as they are.
            QStringList header = result.headers();
            for (int c = before; c < inputColumns; ++c)
                header[c] = input.columnName(ColumnIndex(c));
            result.setHeader(header);
        }
    }
    // Each row fitted to the result's width as it now is.
    std::vector<int> sources(size_t(std::min(result.columnCount(), inputColumns)));
    for (size_t c = 0; c < sources.size(); ++c)
        sources[c] = int(c);

    // Columns from before onward exist only if the result was widened to the input's width, so the
    // last branch can read the input's name there. A narrower input takes the middle branch, and
    // its rows are padded by stackRows.
    for (int c = 0; c < result.columnCount(); ++c) {
        const ColumnIndex column(c);
        const QString number = QString::number(c + 1);
        if (c < before && c < inputColumns) {
            const QString inputName = input.columnName(column);
            const QString resultName = result.columnName(column);
            addInfo(QStringLiteral("Aligned '%1' under '%2' (column %3)").arg(inputName, resultName, number));
            // The names are compared exactly, unlike in alignByName, so 'Id' placed under 'id'
            // already gives a warning.
            if (inputName != resultName) {
                addWarning(QStringLiteral("%1 aligned '%2' under '%3' (column %4)\n")
                               .arg(inputLabel(inputNumber + 1, node), inputName, resultName, number));
            }
        } else if (c < before) {
            addInfo(QStringLiteral("Not enough columns for '%1' (column %2)")
                        .arg(result.columnName(column), number));
        } else {
            addInfo(QStringLiteral("Added '%1' (column %2) from dataset %3")
                        .arg(input.columnName(column), number, datasetNumber));
        }
    }
    if (inputColumns > before && !newColumnsAllowed) {
        addInfo(QStringLiteral("Ignore last %1 columns in dataset %2")
                    .arg(QString::number(inputColumns - before), datasetNumber));
    }
    return sources;
}

// Returns true if the ids or their order differ from the stored ones, and stores the new order, so
// asking again with the same inputs returns false.
bool TransformStack::reorderInputs(const QList<UpstreamNode *> &upstream)
{
    const QList<int> ids = nodeIds(upstream);
    if (ids == m_inputOrder)
        return false;
    m_inputOrder = ids;
    return true;
}

QString TransformStack::description() const
{
    return QStringLiteral("Merge input datasets one on top of another. Orders by the vertical positions of "
                          "the input datasets.");
}

// The separator text is enabled only while separator rows are switched on; parameters left out of
// the list get no state from here.
QList<QPair<QString, bool>> TransformStack::parameterEnabledStates() const
{
    const Parameter *addSeparators = parameter(AddSeparatorsName);
    if (!addSeparators)
        return {};
    return {{SeparatorValueName, addSeparators->boolValue()}};
}
