#include "parameter.h"

#include "core/textutil.h"
#include "transforms/parameter_values.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <iterator>
#include <memory>

Parameter::Parameter(ParameterType type, const QString &name, const QString &label, const QVariant &value,
                     const QVariant &choices)
    : m_type(type)
    , m_name(name)
    , m_label(label)
    , m_value(value)
    , m_choices(choices)
{ }

// The guard watches the node's QObject while m_node keeps the typed pointer; node() hands out the
// second only while the first is alive, so both must be set together. With a null node the value
// stays an invalid variant.
Parameter::Parameter(ParameterType type, const QString &name, const QString &label, UpstreamNode *node)
    : m_type(type)
    , m_name(name)
    , m_label(label)
    , m_node(node)
    , m_nodeGuard(node ? node->nodeObject() : nullptr)
{
    // Runs in the body because it reads the dataset through node(), which needs m_node and
    // m_nodeGuard already initialised.
    resetValue();
}

Parameter *Parameter::clone() const
{
    // The copy constructor is private, so code outside the class copies an option this way. The
    // caller owns the returned object.
    return new Parameter(*this);
}

// The table is indexed by the enum's number, so its rows must stay in the order of ParameterType,
// and a new type needs its row at the position of its number.
const ParameterTypeTraits &Parameter::traits(ParameterType type)
{
    using L = ParameterLabelLayout;
    // By type number: refers to columns, writes a list of items in documents, reads
    // "Needs updating" in the summary while pending, and the layout of its row.
    static const ParameterTypeTraits table[] = {
        {true, false, true, L::LabelLeft}, // SingleColumn
        {true, true, true, L::FullWidth}, // Columns
        {true, true, true, L::FullWidth}, // SortColumns
        {true, true, false, L::FullWidth}, // FilterColumns
        {true, true, true, L::FullWidth}, // ReorderColumns
        {false, false, false, L::CheckBoxText}, // Bool
        {false, false, false, L::LabelLeft}, // Selection
        {false, false, false, L::LabelLeft}, // Text
        {false, false, false, L::LabelLeft}, // Int
        {false, false, false, L::LabelLeft}, // Char
        {true, true, false, L::FullWidth}, // IfConditions
        {true, true, true, L::FullWidth}, // ColumnsAll
        {true, false, false, L::FullWidth}, // Script
        {true, true, false, L::FullWidth}, // RenameColumns
        {true, true, false, L::FullWidth}, // SplitRows
        {true, true, false, L::FullWidth}, // UniqueColumns
        {false, true, false, L::FullWidth}, // ReplaceTerms
        {false, false, false, L::LabelLeft}, // Real
        {false, false, false, L::LabelLeft}, // LongText
        {true, true, false, L::FullWidth}, // VerifyRules
        {false, false, false, L::LabelLeft}, // Label
        {false, false, false, L::LabelLeft}, // Date
        {true, true, true, L::LabelLeft}, // PivotColumns
        {false, false, false, L::LabelLeft}, // Locale
    };
    static const ParameterTypeTraits unknown = {false, false, false, L::FullWidth};
    // The table has rows 0 to 23, so a number such as 24 or -1 gets the traits of no type instead
    // of reading outside the table.
    const int number = int(type);
    return number >= 0 && number < int(std::size(table)) ? table[number] : unknown;
}

bool Parameter::refersToColumns() const
{
    return traits(m_type).refersToColumns;
}

UpstreamNode *Parameter::node() const
{
    // The guard turns a destroyed item into null.
    return m_nodeGuard ? m_node : nullptr;
}

// Rebinding does not touch the kept document text; only clearNode() writes it here. A reset with a
// null node changes nothing, as resetValue() needs a dataset.
void Parameter::setNode(UpstreamNode *node, bool reset)
{
    m_node = node;
    m_nodeGuard = node ? node->nodeObject() : nullptr;
    if (reset)
        resetValue();
    // Comes after the reset so that the numbers noted belong to the value now held. If the new
    // node has columns and another id, the numbers of the former node are dropped here.
    noteColumnNumbers();
}

void Parameter::clearNode()
{
    // What the value stands for is known only against the item, so its text is taken now.
    if (refersToColumns() && !m_pending) {
        // A dataset without columns has no numbers to write, so text kept earlier stays as it is.
        // The text must be taken before the two pointers below are cleared.
        if (const Dataset *dataset = boundDataset(); dataset && !dataset->hasNoColumns())
            keepText(writeDocumentText());
    }
    m_node = nullptr;
    m_nodeGuard = nullptr;
}

const Dataset *Parameter::boundDataset() const
{
    const UpstreamNode *bound = node();
    return bound ? &bound->dataset() : nullptr;
}

// The -1 for an unbound option equals the initial m_keptNodeId and m_lastNumbersNodeId.
int Parameter::boundNodeId() const
{
    const UpstreamNode *bound = node();
    return bound ? bound->id() : -1;
}

std::optional<NodeStatus> Parameter::boundStatus() const
{
    const UpstreamNode *bound = node();
    return bound ? std::optional<NodeStatus>(bound->status()) : std::nullopt;
}

bool Parameter::boundHeader() const
{
    const UpstreamNode *bound = node();
    return bound && bound->hasHeader();
}

namespace {

// No item has a negative id, so no dataset holds a column of this producer.
constexpr int numberedColumnProducer = -2;

} // namespace

// Number 7 becomes the id with producer -2 and index part 7; zero and negative numbers become the
// null id.
ColumnId Parameter::numberedColumn(int columnNumber)
{
    return columnNumber > 0 ? ColumnId(numberedColumnProducer, uint(columnNumber)) : ColumnId::null();
}

// Zero can mean "not a numbered column" because numberedColumn() never builds an id for number 0.
int Parameter::numberOfNumberedColumn(ColumnId column)
{
    return column.index() == numberedColumnProducer ? int(column.id()) : 0;
}

// False both for an unbound option and for a node whose dataset has no columns; in either case
// numbers cannot be turned into real ids.
bool Parameter::hasBoundColumns() const
{
    const Dataset *dataset = boundDataset();
    return dataset && dataset->hasColumns();
}

ColumnId Parameter::columnIdForIndex(int columnNumber) const
{
    // Without bound columns there is no range to check against, so a positive number is kept as a
    // numbered column. With 5 bound columns, 3 gives the id at index 2, while 0 and 6 give the
    // null id.
    if (!hasBoundColumns())
        return numberedColumn(columnNumber);
    const Dataset *dataset = boundDataset();
    if (columnNumber < 1 || columnNumber > dataset->columnCount())
        return ColumnId::null();
    return dataset->columnId(ColumnIndex(columnNumber - 1));
}

int Parameter::columnIndexForId(ColumnId column) const
{
    // Tested before the dataset, so a numbered column gives its number even while unbound. The
    // number is not checked against the column count, which is why columnIdValue() and
    // columnOrderValue() drop such ids once columns are bound.
    if (const int number = numberOfNumberedColumn(column))
        return number;
    const Dataset *dataset = boundDataset();
    if (!dataset || column.isNull())
        return 0;
    const ColumnIndex index = dataset->columnIndex(column);
    return index.isValid() ? index.value() + 1 : 0;
}

// Differs from columnIdForIndex() only above the column count: with 5 bound columns, 8 gives
// numbered column 8 here and the null id there.
ColumnId Parameter::storedColumnForNumber(int columnNumber) const
{
    if (hasBoundColumns() && columnNumber > boundDataset()->columnCount())
        return numberedColumn(columnNumber);
    return columnIdForIndex(columnNumber);
}

int Parameter::storedNumberForId(ColumnId column) const
{
    if (const int number = columnIndexForId(column))
        return number;
    const Dataset *dataset = boundDataset();
    // Numbers taken on one item never name the columns of another.
    if (column.isNull() || (dataset && boundNodeId() != m_lastNumbersNodeId))
        return 0;
    const int number = m_lastColumnNumbers.value(column);
    // A column last seen at 4 is still stored as 4 when the dataset has shrunk to 3 columns. With
    // 6 columns the answer is 0, since 4 would now name a different column. Unbound, the
    // remembered number is returned unchecked.
    return dataset && number <= dataset->columnCount() ? 0 : number;
}

void Parameter::noteColumnNumbers() const
{
    const Dataset *dataset = boundDataset();
    if (!refersToColumns() || !dataset || !dataset->hasColumns())
        return;
    // Numbers are positions in one node's dataset, so they are thrown away as soon as a node with
    // another id is seen.
    if (boundNodeId() != m_lastNumbersNodeId) {
        m_lastColumnNumbers.clear();
        m_lastNumbersNodeId = boundNodeId();
    }
    for (const ParameterColumnReference &reference : columnReferences()) {
        const ColumnIndex index = dataset->columnIndex(reference.column);
        // Columns the dataset no longer holds are skipped, not removed, so their last number
        // survives for storedNumberForId() and missingColumnWarnings().
        if (index.isValid())
            m_lastColumnNumbers.insert(reference.column, index.value() + 1);
    }
}

QVariant Parameter::columnVariant(int columnNumber) const
{
    return columnIdForIndex(columnNumber).toVariant();
}

QVariant Parameter::columnsVariant(const QList<int> &columnNumbers) const
{
    QList<ColumnId> ids;
    for (const int number : columnNumbers) {
        const ColumnId id = columnIdForIndex(number);
        if (!id.isNull())
            ids.append(id);
    }
    return ColumnId::listToVariant(ids);
}

QHash<ColumnId, int> Parameter::nodeColumnMap() const
{
    QHash<ColumnId, int> map;
    const Dataset *dataset = boundDataset();
    if (!dataset)
        return map;
    for (int c = 0; c < dataset->columnCount(); ++c)
        map.insert(dataset->columnId(ColumnIndex(c)), c + 1);
    return map;
}

bool Parameter::boolValue() const
{
    return m_value.toBool();
}

// With the default range a stored -5 reads as 0. A value that is no number converts to 0 first and
// is then raised to the minimum if that is higher. The minimum wins if the two limits are ever
// crossed.
int Parameter::intValue() const
{
    return std::max(m_minimumInt, std::min(m_maximumInt, m_value.toInt()));
}

double Parameter::realValue() const
{
    return m_value.toReal();
}

QString Parameter::stringValue() const
{
    return m_value.toString();
}

QChar Parameter::charValue() const
{
    return m_value.toChar();
}

QString Parameter::characterValue() const
{
    // A character beyond the basic plane is kept as a text of its two halves.
    if (m_value.userType() == QMetaType::QString)
        return midCharacters(m_value.toString(), 0, 1);
    const QChar c = m_value.toChar();
    return c.isNull() ? QString() : QString(c);
}

QVariant Parameter::characterVariant(const QString &text)
{
    const QString character = midCharacters(text, 0, 1);
    // Two code units do not fit in one QChar, so a surrogate pair is stored as a string;
    // characterValue() tells the two forms apart by the variant's type.
    if (character.size() > 1)
        return character;
    return character.isEmpty() ? QChar() : character.at(0);
}

QDate Parameter::dateValue() const
{
    const QDate date = m_value.toDate();
    return date.isValid() ? date : QDate(2000, 1, 1);
}

QLocale Parameter::localeValue() const
{
    return localeFromVariant(m_value);
}

int Parameter::selectionIndex() const
{
    // indexOf() gives -1 for a value not among the choices, which becomes 0, so an unknown value
    // reads as the first choice.
    return std::max(0, m_choices.toStringList().indexOf(m_value.toString()));
}

QString Parameter::selectionText() const
{
    return choiceText(m_value, m_choices);
}

ColumnId Parameter::columnIdValue() const
{
    // A column kept by its number beyond the bound columns is no column to run with.
    const ColumnId column = ColumnId::fromVariant(m_value);
    // Without bound columns the numbered column is passed on, so columnIndexValue() still reports
    // its number.
    return numberOfNumberedColumn(column) && hasBoundColumns() ? ColumnId::null() : column;
}

int Parameter::columnIndexValue() const
{
    return columnIndexForId(columnIdValue());
}

QList<ColumnId> Parameter::columnOrderValue() const
{
    QList<ColumnId> columns = ColumnId::listFromVariant(m_value);
    if (hasBoundColumns())
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [](ColumnId column) { return numberOfNumberedColumn(column) > 0; }),
                      columns.end());
    return columns;
}

// Columns the dataset lacks give number 0 and are left out, but repeats stay: stored columns at 4,
// 2, 4 give 4, 2, 4, or 2, 4, 4 when sorted.
QList<int> Parameter::columnsValue(bool sorted) const
{
    QList<int> numbers;
    for (const ColumnId column : columnOrderValue()) {
        const int number = columnIndexForId(column);
        if (number > 0)
            numbers.append(number);
    }
    if (sorted)
        std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QList<SortColumnsItem> Parameter::sortColumnsValue() const
{
    return sortColumnsFromVariant(m_value);
}

FilterTerms Parameter::filterTermsValue() const
{
    return filterTermsFromVariant(m_value);
}

IfConditions Parameter::ifConditionsValue() const
{
    return ifConditionsFromVariant(m_value);
}

QList<RenameColumnsItem> Parameter::renameItemsValue() const
{
    return renameColumnsFromVariant(m_value);
}

QStringList Parameter::renameColumnsValue() const
{
    QStringList names;
    const Dataset *dataset = boundDataset();
    if (!dataset)
        return names;
    QHash<ColumnId, QString> newNames;
    for (const RenameColumnsItem &item : renameItemsValue())
        newNames.insert(item.column, item.newName); // the last entry for a column wins
    // Walks the dataset rather than the items, so the result has one name per column in dataset
    // order, and items for columns it lacks have no effect.
    for (int c = 0; c < dataset->columnCount(); ++c) {
        const ColumnIndex index(c);
        const auto found = newNames.constFind(dataset->columnId(index));
        names.append(found != newNames.constEnd() ? found.value() : dataset->columnName(index));
    }
    return names;
}

QList<ReplaceTerm> Parameter::replaceTermsValue() const
{
    return replaceTermsFromVariant(m_value);
}

SplitRowsSettings Parameter::splitRowsValue() const
{
    return splitRowsFromVariant(m_value);
}

QList<ColumnOption> Parameter::uniqueOptionsValue() const
{
    return uniqueOptionsFromVariant(m_value);
}

VerifyRules Parameter::verifyRulesValue() const
{
    return verifyRulesFromVariant(m_value);
}

// Types not listed in the switch keep the value they have, so a reset leaves, for example, a
// single column choice in place.
void Parameter::resetValue()
{
    const Dataset *dataset = boundDataset();
    if (!dataset)
        return;
    switch (m_type) {
    case ParameterType::FilterColumns:
        m_value = filterTermsToVariant(FilterTerms::defaultValue());
        break;
    case ParameterType::IfConditions:
        m_value = ifConditionsToVariant(IfConditions::defaultValue());
        break;
    case ParameterType::SplitRows:
        m_value = splitRowsToVariant(SplitRowsSettings());
        break;
    case ParameterType::UniqueColumns: {
        QList<ColumnOption> options;
        // Starts with the first column marked KeepUnique, so isUnset() is false for a fresh
        // option; on a dataset without columns the list stays empty and the option counts as
        // unset.
        if (dataset->hasColumns())
            options.append({dataset->columnId(ColumnIndex(0)), Aggregation::KeepUnique});
        m_value = uniqueOptionsToVariant(options);
        break;
    }
    case ParameterType::VerifyRules:
        m_value = verifyRulesToVariant(VerifyRules());
        break;
    default:
        break;
    }
}

void Parameter::setDefaultColumns()
{
    const UpstreamNode *bound = node();
    if (!bound || bound->columnCount() != 1)
        return;
    if (m_type == ParameterType::SingleColumn)
        m_value = columnVariant(1);
    else if (m_type == ParameterType::Columns)
        m_value = columnsVariant({1});
}

void Parameter::setColumnsByType()
{
    if (m_type != ParameterType::Columns && m_type != ParameterType::ColumnsAll)
        return;
    const UpstreamNode *bound = node();
    if (!bound || bound->columnCount() < 1)
        return;
    QList<int> numbers;
    for (int number = 1; number <= bound->columnCount(); ++number)
        numbers.append(number);
    m_value = columnsVariant(numbers);
}

// Column lists are judged by what resolves, sort lists by what is stored: a Columns value whose
// columns are all gone counts as unset, while a SortColumns value with the same columns does not.
bool Parameter::isUnset() const
{
    switch (m_type) {
    case ParameterType::SingleColumn:
        return m_allowsNone && columnIndexValue() == 0;
    case ParameterType::Columns:
        return columnsValue(false).isEmpty();
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns:
        return sortColumnsValue().isEmpty();
    case ParameterType::FilterColumns:
        return filterTermsValue().conditions.isEmpty();
    case ParameterType::Selection:
        return m_highlightFirstChoice && selectionIndex() == 0;
    case ParameterType::Text:
    case ParameterType::LongText:
        return m_highlightIfEmpty && stringValue().isEmpty();
    case ParameterType::Int:
        // Tests the clamped value, so an option with a minimum of 1 is never unset, even if 0 is
        // stored.
        return m_highlightIfZero && intValue() == 0;
    case ParameterType::Char:
        return characterValue().isEmpty();
    case ParameterType::IfConditions:
        return ifConditionsValue().branches.isEmpty();
    case ParameterType::Script:
        return stringValue().trimmed().isEmpty();
    case ParameterType::SplitRows: {
        const SplitRowsSettings settings = splitRowsValue();
        // Mode 0 needs a text and mode 2 a column; in the other modes the option is never unset.
        return (settings.mode == 0 && settings.text.isEmpty())
            || (settings.mode == 2 && settings.column.isNull());
    }
    case ParameterType::UniqueColumns: {
        const QList<ColumnOption> options = uniqueOptionsValue();
        return std::none_of(options.cbegin(), options.cend(), [](const ColumnOption &option) {
            return option.option == Aggregation::KeepUnique;
        });
    }
    case ParameterType::ReplaceTerms:
        return replaceTermsValue().isEmpty();
    default:
        return false;
    }
}

ParameterLabelLayout parameterLabelLayout(const Parameter &parameter)
{
    return Parameter::traits(parameter.type()).labelLayout;
}

// Works in two passes. The first checks the columns of the value itself; the second rereads the
// kept document text to find numbers the value no longer carries. Places without any known number
// get one general line each at the end.
QStringList Parameter::missingColumnWarnings()
{
    const Dataset *dataset = boundDataset();
    if (!refersToColumns() || !dataset || !dataset->hasColumns())
        return {};
    // Refreshes the remembered numbers first, which also drops those of another node, so the
    // lookup below cannot report a position from a different input.
    noteColumnNumbers();
    const int columnCount = dataset->columnCount();
    const auto gone = [](const QString &place, int number) {
        return QStringLiteral("%1 refers to column %2, which the input no longer has").arg(place).arg(number);
    };
    QStringList warnings;
    QStringList unnumbered;
    for (const ParameterColumnReference &reference : columnReferences()) {
        const int numbered = numberOfNumberedColumn(reference.column);
        // A column known by its number alone counts as that column while the dataset has it.
        if (numbered > 0 && numbered <= columnCount)
            continue;
        if (dataset->columnIndex(reference.column).isValid())
            continue;
        const int number = numbered > 0 ? numbered : m_lastColumnNumbers.value(reference.column);
        if (number > 0)
            warnings.append(gone(reference.place, number));
        else if (!unnumbered.contains(reference.place))
            unnumbered.append(reference.place);
    }
    // Read from a document while its input lacked the column: only the stored text still has the
    // number, as the text of the value it was read into.
    if (m_hasKeptText && m_keptValue == m_value && m_keptNodeId == boundNodeId()) {
        // Decoding replaces the value, so it is done on a copy. The copy is detached first, so
        // that its columns come back as numbered columns instead of being looked up in the
        // dataset.
        std::unique_ptr<Parameter> stored(clone());
        stored->clearNode();
        stored->m_pending = false;
        stored->fromDocumentText(m_keptText, -1);
        for (const ParameterColumnReference &reference : stored->columnReferences()) {
            const int number = numberOfNumberedColumn(reference.column);
            const QString line = gone(reference.place, number);
            // With 3 columns bound, a text naming columns 2 and 5 gives a line for 5 alone. The
            // test also skips number 0, and a line the first pass already wrote is not repeated.
            if (number <= columnCount || warnings.contains(line))
                continue;
            warnings.append(line);
            // The line with a number replaces the general one for the same place, so a missing
            // column is not reported twice.
            unnumbered.removeAll(reference.place);
        }
    }
    for (const QString &place : qAsConst(unnumbered))
        warnings.append(QStringLiteral("%1 refers to a column which the input no longer has").arg(place));
    return warnings;
}

bool Parameter::showsColumnsByNumber() const
{
    if (!refersToColumns() || m_pending)
        return false;
    // Only the text kept for this value and item, or the numbers the columns last had, know the
    // numbers; without them the ids stay.
    const Dataset *dataset = boundDataset();
    // The kept text counts only while the value is the one it was written for and any bound node
    // is the one it came from; otherwise its numbers could name other columns.
    if (!hasBoundColumns() && m_hasKeptText && m_value == m_keptValue
        && (!dataset || boundNodeId() == m_keptNodeId))
        return true;
    const QList<ParameterColumnReference> references = columnReferences();
    return std::any_of(references.cbegin(), references.cend(), [this, dataset](const auto &reference) {
        // storedNumberForId() also gives a number for columns the dataset still holds, so these
        // are excluded separately. Columns already stored by number need no conversion and do not
        // count.
        return !numberOfNumberedColumn(reference.column) && storedNumberForId(reference.column) > 0
            && !(dataset && dataset->columnIndex(reference.column).isValid());
    });
}

// Goes through the document text, so the copy ends up with what reading a document would give;
// this option's own value and binding stay as they are.
void Parameter::copyNumberedValue(Parameter *copy) const
{
    const QString text = toDocumentText();
    // Bound while the node has columns, so that the columns it holds keep their names.
    const bool bound = hasBoundColumns();
    // Set directly instead of through setNode() or clearNode(), which would also note numbers or
    // write kept text on the copy. The binding must be in place before the text is decoded,
    // because it decides which numbers become real columns.
    copy->m_node = bound ? m_node : nullptr;
    copy->m_nodeGuard = bound ? m_nodeGuard : nullptr;
    copy->m_pending = false;
    copy->fromDocumentText(text, -1);
}
