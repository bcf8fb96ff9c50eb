#include "parameter.h"

#include "core/dataset.h"
#include "core/dates.h"
#include "core/textutil.h"
#include "transforms/parameter_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

// The "value" text of a parameter in the document: a list of items joined by U+001F
// (older documents used "^"), numbers in decimal, free texts percent-encoded and
// columns as column numbers of the bound dataset at the time of writing. Reading splits
// the stored text before it decodes the items, so a text holding a separator comes back
// whole. Items are counted from 1 in the comments here, like the variant records.

namespace {

const QString startIfMarker = QStringLiteral("*StartIf*");
const QString endIfMarker = QStringLiteral("*EndIf*");
const QString noRenameMarker = QStringLiteral("*NORENAME*");
const QString isoDateFormat = QStringLiteral("yyyy-MM-dd");

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// 0 when the item is no number.
int numberOrZero(const QString &item)
{
    return item.toInt();
}

// Documents before version 57 numbered the two empty tests 14 and 15.
int upgradedOperator(int op, int version)
{
    if (version >= 0 && version < 57) {
        if (op == 14)
            return int(ValueOperator::IsEmpty);
        if (op == 15)
            return int(ValueOperator::IsNotEmpty);
    }
    return op;
}

// The column of a condition read for a column that the dataset did not have: it belongs to no
// item, so no dataset holds it and the condition never passes.
constexpr ColumnId missingConditionColumn(-1, 1);

// A condition's column: 0 for any column, else its stored number, or -1 for a column that the
// dataset no longer has and whose number is not known, so that it never reads back as any column.
QString conditionColumnText(const Parameter &parameter, ColumnId column)
{
    if (column.isNull())
        return QStringLiteral("0");
    const int number = parameter.storedNumberForId(column);
    return QString::number(number > 0 ? number : -1);
}

// Older documents wrote a missing column as 0, which still reads as any column; a number that
// names no column of the dataset reads as a column that never passes, kept by its number.
ColumnId conditionColumn(const Parameter &parameter, const QString &item)
{
    const int number = numberOrZero(item);
    if (number == 0)
        return ColumnId::null();
    const ColumnId column = parameter.storedColumnForNumber(number);
    return column.isNull() ? missingConditionColumn : column;
}

void appendCondition(QStringList &items, const Parameter &parameter, const ColumnCondition &condition)
{
    items << conditionColumnText(parameter, condition.column) << QString::number(int(condition.op))
          << percentEncode(condition.operand);
}

void appendRule(QStringList &items, const VerifyRule &entry, const QString &valueText)
{
    items << QStringLiteral("4") << QString::number(entry.rule) << percentEncode(valueText)
          << QString::number(entry.severity) << flagText(entry.enabled);
}

// One rule entry from the front of queue: its field count, then rule, value text,
// severity and enabled when it has four fields, then the fields of later formats.
// False when the queue ran short, which ends the reading.
bool takeRule(QStringList &queue, VerifyRule &entry, QString &valueText, bool &hasFields)
{
    int fieldCount = numberOrZero(queue.takeFirst());
    if (queue.size() < fieldCount) {
        queue.clear();
        return false;
    }
    hasFields = fieldCount > 3;
    if (hasFields) {
        entry.rule = numberOrZero(queue.takeFirst());
        valueText = queue.takeFirst();
        entry.severity = numberOrZero(queue.takeFirst());
        entry.enabled = numberOrZero(queue.takeFirst()) != 0;
        fieldCount -= 4;
    }
    for (; fieldCount > 0; --fieldCount)
        queue.removeFirst();
    return true;
}

// The If chain that items hold: its branches, each marked at its start and end, then the else
// value.
IfConditions takeIfConditions(const Parameter &parameter, QStringList &items, int version)
{
    IfConditions chain;
    chain.elseValue = items.takeLast();
    IfBranch branch;
    while (!items.isEmpty()) {
        if (items.takeFirst() != startIfMarker)
            continue;
        while (items.size() > 4) {
            const ColumnId column = conditionColumn(parameter, items.takeFirst());
            const int op = upgradedOperator(numberOrZero(items.takeFirst()), version);
            branch.conditions.append(ColumnCondition(column, ValueOperator(op), items.takeFirst()));
            if (items.first() == endIfMarker) {
                items.removeFirst();
                branch.value = items.takeFirst();
                chain.branches.append(branch);
                branch.clear();
                break;
            }
        }
    }
    return chain;
}

// The rules that items hold: the dataset's rules, then each column's.
VerifyRules takeVerifyRules(const Parameter &parameter, QStringList &items)
{
    VerifyRules rules;
    const int datasetRuleCount = numberOrZero(items.takeFirst());
    for (int i = 0; i < datasetRuleCount && !items.isEmpty(); ++i) {
        VerifyRule entry;
        QString valueText;
        bool hasFields = false;
        if (!takeRule(items, entry, valueText, hasFields))
            break;
        if (hasFields && entry.rule >= 0 && entry.rule < VerifyRule::DatasetRuleCount)
            rules.setDatasetRule(entry.rule, datasetRuleValueFromText(entry.rule, valueText), entry.severity,
                                 entry.enabled);
    }
    while (!items.isEmpty()) {
        if (items.size() < 3) {
            items.clear();
            break;
        }
        const ColumnId column = parameter.storedColumnForNumber(numberOrZero(items.takeFirst()));
        rules.setColumnRuleValueType(column, numberOrZero(items.takeFirst()));
        const int ruleCount = numberOrZero(items.takeFirst());
        for (int i = 0; i < ruleCount && !items.isEmpty(); ++i) {
            VerifyRule entry;
            QString valueText;
            bool hasFields = false;
            if (!takeRule(items, entry, valueText, hasFields))
                break;
            if (hasFields && entry.rule >= 0 && entry.rule < VerifyRule::ColumnRuleCount)
                rules.setColumnRule(column, entry.rule, columnRuleValueFromText(entry.rule, valueText),
                                    entry.severity, entry.enabled);
        }
    }
    return rules;
}

} // namespace

QString Parameter::toDocumentText() const
{
    if (m_pending)
        return m_pendingText;
    if (!refersToColumns())
        return writeDocumentText();
    const Dataset *dataset = boundDataset();
    if (!dataset || dataset->hasNoColumns()) {
        // A removed arrow or a missing input must not erase the choices made against the
        // item; column numbers kept for one item never name the columns of another.
        const bool sameItem = !dataset || boundNodeId() == m_keptNodeId;
        if (m_hasKeptText && m_value == m_keptValue && sameItem)
            return m_keptText;
        return writeDocumentText();
    }
    const QString text = writeDocumentText();
    keepText(text);
    return text;
}

QHash<int, ColumnId> Parameter::writtenColumns(const QList<ColumnId> &columns, int *count) const
{
    *count = hasBoundColumns() ? boundDataset()->columnCount() : 0;
    QHash<int, ColumnId> byNumber;
    for (const ColumnId column : columns) {
        const int number = storedNumberForId(column);
        // A column the dataset holds wins over one known only by the same number.
        const bool held = number > 0 && columnIdForIndex(number) == column;
        if (number > 0 && (held || !byNumber.contains(number)))
            byNumber.insert(number, column);
        *count = std::max(*count, number);
    }
    return byNumber;
}

void Parameter::keepText(const QString &text) const
{
    m_hasKeptText = true;
    m_keptText = text;
    m_keptValue = m_value;
    m_keptNodeId = boundNodeId();
    noteColumnNumbers();
}

QString Parameter::writeDocumentText() const
{
    // Unbound and not waiting for columns: nothing chosen can be told by column number.
    const bool neverSet = !boundDataset() && !m_pending;
    QStringList items;
    switch (m_type) {
    case ParameterType::SingleColumn:
        return QString::number(storedNumberForId(ColumnId::fromVariant(m_value)));
    case ParameterType::Columns:
    case ParameterType::ReorderColumns:
    case ParameterType::ColumnsAll:
        for (const ColumnId column : ColumnId::listFromVariant(m_value)) {
            if (const int number = storedNumberForId(column))
                items << QString::number(number);
        }
        return joinList(items);
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns:
        for (const SortColumnsItem &level : sortColumnsValue()) {
            const int number = storedNumberForId(level.column);
            if (number > 0)
                items << QString::number(level.ascending ? number : -number);
        }
        return joinList(items);
    case ParameterType::FilterColumns: {
        if (neverSet)
            return QString();
        const FilterTerms terms = filterTermsValue();
        items << flagText(terms.keep) << flagText(terms.matchAny);
        for (const ColumnCondition &condition : terms.conditions)
            appendCondition(items, *this, condition);
        return joinList(items);
    }
    case ParameterType::Bool:
        return flagText(boolValue());
    case ParameterType::Selection:
        return percentEncode(selectionText());
    case ParameterType::Text:
    case ParameterType::Script:
    case ParameterType::LongText:
        return percentEncode(stringValue());
    case ParameterType::Int:
        // The stored number, also beyond the limits, so the document keeps it.
        return QString::number(m_value.toInt());
    case ParameterType::Char:
        // No character is not set: no NUL goes into the document.
        return percentEncode(characterValue());
    case ParameterType::IfConditions: {
        if (neverSet)
            return QString();
        const IfConditions chain = ifConditionsValue();
        for (const IfBranch &branch : chain.branches) {
            items << startIfMarker;
            for (const ColumnCondition &condition : branch.conditions)
                appendCondition(items, *this, condition);
            items << endIfMarker << percentEncode(branch.value);
        }
        items << percentEncode(chain.elseValue);
        return joinList(items);
    }
    case ParameterType::RenameColumns: {
        QHash<ColumnId, QString> newNames;
        for (const RenameColumnsItem &item : renameItemsValue())
            newNames.insert(item.column, item.newName);
        int count = 0;
        const QHash<int, ColumnId> columns = writtenColumns(newNames.keys(), &count);
        for (int number = 1; number <= count; ++number)
            items << percentEncode(
                newNames.value(columns.value(number, columnIdForIndex(number)), noRenameMarker));
        return joinList(items);
    }
    case ParameterType::SplitRows: {
        const SplitRowsSettings settings = splitRowsValue();
        items << QString::number(settings.mode) << QString::number(settings.times)
              << QString::number(settings.spacing) << QString::number(storedNumberForId(settings.column))
              << QString::number(int(settings.op)) << percentEncode(settings.text);
        return joinList(items);
    }
    case ParameterType::UniqueColumns: {
        QHash<ColumnId, int> options;
        for (const ColumnOption &option : uniqueOptionsValue())
            options.insert(option.column, int(option.option));
        int count = 0;
        const QHash<int, ColumnId> columns = writtenColumns(options.keys(), &count);
        for (int number = 1; number <= count; ++number)
            items << QString::number(
                options.value(columns.value(number, columnIdForIndex(number)), int(Aggregation::KeepFirst)));
        return joinList(items);
    }
    case ParameterType::ReplaceTerms:
        for (const ReplaceTerm &term : replaceTermsValue())
            items << QString::number(int(term.matchType)) << percentEncode(term.replace)
                  << percentEncode(term.with);
        return joinList(items);
    case ParameterType::Real:
        return QString::number(realValue(), 'g', QLocale::FloatingPointShortest);
    case ParameterType::VerifyRules: {
        if (neverSet)
            return QString();
        VerifyRules rules = verifyRulesValue();
        const QList<VerifyRule> datasetRules = rules.datasetRules();
        items << QString::number(datasetRules.size());
        for (const VerifyRule &entry : datasetRules)
            appendRule(items, entry, datasetRuleValueText(entry.rule, entry.value));
        for (const ColumnId column : rules.columnRuleKeys()) {
            const int number = storedNumberForId(column);
            const QList<VerifyRule> entries = rules.ruleLines(column);
            if (number < 1 || entries.isEmpty())
                continue;
            items << QString::number(number) << QString::number(rules.columnRuleValueType(column))
                  << QString::number(entries.size());
            for (const VerifyRule &entry : entries)
                appendRule(items, entry, columnRuleValueText(entry.rule, entry.value));
        }
        return joinList(items);
    }
    case ParameterType::Date:
        return dateValue().toString(isoDateFormat);
    case ParameterType::Locale:
        return percentEncode(localeValue().bcp47Name());
    case ParameterType::Label:
    default:
        return QString();
    }
}

void Parameter::fromDocumentText(const QString &text, int version)
{
    const bool listType = traits(m_type).writesItemList;
    const QString decoded = listType ? QString() : percentDecode(text);
    QStringList items = listType ? percentDecodeList(splitList(text)) : QStringList();
    const bool readColumns = !text.isEmpty();
    bool ok = false;

    switch (m_type) {
    case ParameterType::SingleColumn: {
        const int number = decoded.toInt(&ok);
        if (ok)
            m_value = storedColumnForNumber(number).toVariant();
        break;
    }
    case ParameterType::Columns:
    case ParameterType::ReorderColumns:
    case ParameterType::ColumnsAll: {
        QList<ColumnId> columns;
        if (!text.isEmpty()) {
            for (const QString &item : items) {
                const int number = item.toInt(&ok);
                const ColumnId column = ok ? storedColumnForNumber(number) : ColumnId::null();
                if (!column.isNull())
                    columns.append(column);
            }
        }
        m_value = ColumnId::listToVariant(columns);
        break;
    }
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns: {
        QList<SortColumnsItem> levels;
        if (readColumns) {
            for (const QString &item : items) {
                const int number = item.toInt(&ok);
                // Read wider: the negative of the smallest int does not fit an int.
                const qint64 column = std::abs(qint64(number));
                const ColumnId id = column <= std::numeric_limits<int>::max()
                    ? storedColumnForNumber(int(column))
                    : ColumnId::null();
                if (ok && !id.isNull())
                    levels.append({id, number > 0});
            }
        }
        m_value = sortColumnsToVariant(levels);
        break;
    }
    case ParameterType::FilterColumns: {
        FilterTerms terms;
        if (readColumns && items.size() >= 2) {
            terms.keep = numberOrZero(items.at(0)) != 0;
            terms.matchAny = numberOrZero(items.at(1)) != 0;
            const int conditionCount = items.size() >= 5 ? (items.size() - 2) / 3 : 0;
            for (int i = 0; i < conditionCount; ++i) {
                const int first = 2 + 3 * i;
                const int op = upgradedOperator(numberOrZero(items.at(first + 1)), version);
                if (op < int(ValueOperator::Contains) || op > int(ValueOperator::IsNotEmpty))
                    continue;
                terms.conditions.append(ColumnCondition(conditionColumn(*this, items.at(first)),
                                                        ValueOperator(op), items.at(first + 2)));
            }
        }
        m_value = filterTermsToVariant(terms);
        break;
    }
    case ParameterType::Bool: {
        const int number = decoded.toInt(&ok);
        if (ok)
            m_value = number != 0;
        break;
    }
    case ParameterType::Selection:
        if (m_choices.toStringList().contains(decoded, Qt::CaseSensitive))
            m_value = decoded;
        break;
    case ParameterType::Text:
    case ParameterType::Script:
    case ParameterType::LongText:
        m_value = decoded;
        break;
    case ParameterType::Int: {
        const int number = decoded.toInt(&ok);
        if (ok)
            m_value = number;
        break;
    }
    case ParameterType::Char:
        m_value = characterVariant(decoded);
        break;
    case ParameterType::IfConditions:
        m_value
            = ifConditionsToVariant(readColumns ? takeIfConditions(*this, items, version) : IfConditions());
        break;
    case ParameterType::RenameColumns: {
        QList<RenameColumnsItem> renames;
        if (readColumns) {
            for (int p = 0; p < items.size(); ++p) {
                const ColumnId column = storedColumnForNumber(p + 1);
                if (column.isNull())
                    break;
                if (items.at(p) != noRenameMarker)
                    renames.append({column, items.at(p)});
            }
        }
        m_value = renameColumnsToVariant(renames);
        break;
    }
    case ParameterType::SplitRows: {
        SplitRowsSettings settings;
        if (!text.isEmpty() && items.size() >= 6) {
            settings.mode = numberOrZero(items.at(0));
            settings.times = numberOrZero(items.at(1));
            settings.spacing = numberOrZero(items.at(2));
            settings.column = storedColumnForNumber(numberOrZero(items.at(3)));
            settings.op = ValueOperator(numberOrZero(items.at(4)));
            settings.text = items.at(5);
        }
        m_value = splitRowsToVariant(settings);
        break;
    }
    case ParameterType::UniqueColumns: {
        QList<ColumnOption> options;
        if (!text.isEmpty()) {
            // Items beyond the columns give entries for the columns of those numbers.
            for (int p = 1; p <= items.size(); ++p)
                options.append({storedColumnForNumber(p), Aggregation(numberOrZero(items.at(p - 1)))});
        }
        m_value = uniqueOptionsToVariant(options);
        break;
    }
    case ParameterType::ReplaceTerms: {
        QList<ReplaceTerm> terms;
        if (!text.isEmpty()) {
            for (int i = 0; i + 2 < items.size(); i += 3)
                terms.append(
                    {fromInt<ReplaceTermType>(numberOrZero(items.at(i))), items.at(i + 1), items.at(i + 2)});
        }
        m_value = replaceTermsToVariant(terms);
        break;
    }
    case ParameterType::Real: {
        const double number = decoded.toDouble(&ok);
        // Held to the limits, as the editor would; an Int reads back held by intValue.
        if (ok && std::isfinite(number))
            m_value = std::max(m_minimumReal, std::min(m_maximumReal, number));
        break;
    }
    case ParameterType::VerifyRules:
        m_value = verifyRulesToVariant(readColumns ? takeVerifyRules(*this, items) : VerifyRules());
        break;
    case ParameterType::Date: {
        const QDate date = parseDate(decoded, isoDateFormat);
        if (date.isValid())
            m_value = date;
        break;
    }
    case ParameterType::Locale:
        m_value = decoded.isEmpty() ? QLocale() : QLocale(decoded);
        break;
    case ParameterType::Label:
    default:
        break;
    }
}

void Parameter::setPendingText(const QString &text, int version)
{
    m_pendingText = text;
    m_pendingVersion = version;
    m_pending = true;
    fromDocumentText(text, version);
}

bool Parameter::canResolvePending() const
{
    // Column numbers mean nothing without the node they count in.
    const std::optional<NodeStatus> status = boundStatus();
    return status ? *status == NodeStatus::UpToDate : !refersToColumns();
}

void Parameter::setValue(const QVariant &value)
{
    m_value = value;
    noteColumnNumbers();
    if (!m_pending)
        return;
    m_pendingText = writeDocumentText();
    applyPendingText();
}

void Parameter::applyPendingText()
{
    if (!canResolvePending())
        return;
    if (!m_pending) {
        resolveNumberedColumns();
        return;
    }
    fromDocumentText(m_pendingText, m_pendingVersion);
    if (refersToColumns())
        keepText(m_pendingText);
    m_pending = false;
    m_pendingText.clear();
}

void Parameter::resolveNumberedColumns()
{
    if (!refersToColumns() || !hasBoundColumns())
        return;
    const int count = boundDataset()->columnCount();
    const QList<ParameterColumnReference> references = columnReferences();
    const bool reached = std::any_of(references.cbegin(), references.cend(), [count](const auto &reference) {
        const int number = numberOfNumberedColumn(reference.column);
        return number > 0 && number <= count;
    });
    if (!reached)
        return;
    // Written out and read again, as a save and reopen would.
    const QString text = writeDocumentText();
    fromDocumentText(text, -1);
    keepText(text);
}
