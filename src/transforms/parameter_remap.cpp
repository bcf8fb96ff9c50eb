#include "parameter.h"

#include "transforms/parameter_values.h"

namespace {

// Rewrites the node part of column when its node was copied; counts the changes.
void remap(ColumnId &column, const QHash<int, int> &nodeIdMap, bool &changed)
{
    if (column.isNull())
        return;
    const auto found = nodeIdMap.constFind(column.index());
    if (found == nodeIdMap.constEnd() || found.value() == column.index())
        return;
    column = ColumnId(found.value(), column.id());
    changed = true;
}

template<typename Item>
void remapItems(QList<Item> &items, const QHash<int, int> &nodeIdMap, bool &changed)
{
    for (Item &item : items)
        remap(item.column, nodeIdMap, changed);
}

void remapConditions(QList<ColumnCondition> &conditions, const QHash<int, int> &nodeIdMap, bool &changed)
{
    for (ColumnCondition &condition : conditions)
        remap(condition.column, nodeIdMap, changed);
}

} // namespace

void Parameter::remapColumns(const QHash<int, int> &nodeIdMap)
{
    // The kept text is positional and stays; what it stood for moves with the value.
    const bool keptMatches = m_hasKeptText && m_keptValue == m_value;
    if (m_hasKeptText)
        m_keptNodeId = nodeIdMap.value(m_keptNodeId, m_keptNodeId);
    bool changed = false;
    QVariant remapped;
    switch (m_type) {
    case ParameterType::SingleColumn: {
        ColumnId column = columnIdValue();
        remap(column, nodeIdMap, changed);
        remapped = column.toVariant();
        break;
    }
    case ParameterType::Columns:
    case ParameterType::ReorderColumns:
    case ParameterType::ColumnsAll: {
        QList<ColumnId> columns = columnOrderValue();
        for (ColumnId &column : columns)
            remap(column, nodeIdMap, changed);
        remapped = ColumnId::listToVariant(columns);
        break;
    }
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns: {
        QList<SortColumnsItem> levels = sortColumnsValue();
        remapItems(levels, nodeIdMap, changed);
        remapped = sortColumnsToVariant(levels);
        break;
    }
    case ParameterType::FilterColumns: {
        FilterTerms terms = filterTermsValue();
        remapConditions(terms.conditions, nodeIdMap, changed);
        remapped = filterTermsToVariant(terms);
        break;
    }
    case ParameterType::IfConditions: {
        IfConditions chain = ifConditionsValue();
        for (IfBranch &branch : chain.branches)
            remapConditions(branch.conditions, nodeIdMap, changed);
        remapped = ifConditionsToVariant(chain);
        break;
    }
    case ParameterType::RenameColumns: {
        QList<RenameColumnsItem> renames = renameItemsValue();
        remapItems(renames, nodeIdMap, changed);
        remapped = renameColumnsToVariant(renames);
        break;
    }
    case ParameterType::SplitRows: {
        SplitRowsSettings settings = splitRowsValue();
        remap(settings.column, nodeIdMap, changed);
        remapped = splitRowsToVariant(settings);
        break;
    }
    case ParameterType::UniqueColumns: {
        QList<ColumnOption> options = uniqueOptionsValue();
        remapItems(options, nodeIdMap, changed);
        remapped = uniqueOptionsToVariant(options);
        break;
    }
    case ParameterType::VerifyRules: {
        VerifyRules rules = verifyRulesValue();
        changed = rules.remapColumns(nodeIdMap);
        remapped = verifyRulesToVariant(rules);
        break;
    }
    default:
        break;
    }
    if (changed)
        m_value = remapped;
    if (keptMatches)
        m_keptValue = m_value;
}
