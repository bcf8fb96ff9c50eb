/*
 * Moves a parameter's column references over to copied nodes and lists the references it holds.
 * Both methods switch on the parameter type and decode the stored variant into records.
 * remapColumns rewrites the node part of each column found in the map and encodes the records
 * again, while columnReferences pairs each column with a text saying where it stands. Types that
 * fall to the default case have no columns to handle here.
 */
#include "parameter.h"

#include "transforms/parameter_values.h"

namespace {

// Rewrites the node part of column when its node was copied; counts the changes.
void remap(ColumnId &column, const QHash<int, int> &nodeIdMap, bool &changed)
{
    if (column.isNull())
        return;
    // With a map of 4 to 9, a column of node 4 becomes the column with the same id in node 9. A
    // node that is not in the map was not copied, so its column stays. The flag is only set, never
    // cleared, which lets one flag gather the outcome of many calls.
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

// Points the value, the kept value and the remembered column numbers at the copied nodes. Whether
// the kept value equals the current one has to be noted first, because the value may be replaced
// further down.
void Parameter::remapColumns(const QHash<int, int> &nodeIdMap)
{
    // The kept text is positional and stays; what it stood for moves with the value.
    const bool keptMatches = m_hasKeptText && m_keptValue == m_value;
    // A node missing from the map falls back to its own id, so the lookup never resets it.
    if (m_hasKeptText)
        m_keptNodeId = nodeIdMap.value(m_keptNodeId, m_keptNodeId);
    m_lastNumbersNodeId = nodeIdMap.value(m_lastNumbersNodeId, m_lastNumbersNodeId);
    // The columns are the keys here, and a hash key cannot be changed in place, so the table is
    // built anew. The local flag is dropped on purpose: a moved key alone must not cause the value
    // to be rewritten.
    QHash<ColumnId, int> lastNumbers;
    for (auto it = m_lastColumnNumbers.cbegin(); it != m_lastColumnNumbers.cend(); ++it) {
        ColumnId column = it.key();
        bool moved = false;
        remap(column, nodeIdMap, moved);
        lastNumbers.insert(column, it.value());
    }
    m_lastColumnNumbers = lastNumbers;
    bool changed = false;
    QVariant remapped;
    switch (m_type) {
    case ParameterType::SingleColumn: {
        ColumnId column = ColumnId::fromVariant(m_value);
        remap(column, nodeIdMap, changed);
        remapped = column.toVariant();
        break;
    }
    case ParameterType::Columns:
    case ParameterType::ReorderColumns:
    case ParameterType::ColumnsAll: {
        QList<ColumnId> columns = ColumnId::listFromVariant(m_value);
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
    // The column is remapped in every mode, even though columnReferences reports it only for the
    // mode that uses it.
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
        // The rules hold their columns themselves, so they do the remapping and report whether
        // anything changed.
        changed = rules.remapColumns(nodeIdMap);
        remapped = verifyRulesToVariant(rules);
        break;
    }
    default:
        break;
    }
    // An unchanged value is not written back, since decoding can skip short records or fill in
    // defaults and the encoded form could then differ. This also keeps the invalid variant of the
    // default case out of m_value.
    if (changed)
        m_value = remapped;
    // A kept value that matched before must go on matching, or the kept text would no longer
    // belong to the current value. One that already differed is left alone.
    if (keptMatches)
        m_keptValue = m_value;
}

QList<ParameterColumnReference> Parameter::columnReferences() const
{
    QList<ParameterColumnReference> references;
    const QString whole = QStringLiteral("'%1'").arg(m_label);
    // Null columns are dropped here, after the caller has numbered the place. A sort level without
    // a column therefore still counts, and the next one is reported as level 2.
    const auto add = [&references](const QString &place, ColumnId column) {
        if (!column.isNull())
            references.append({place, column});
    };
    switch (m_type) {
    case ParameterType::SingleColumn:
        add(whole, ColumnId::fromVariant(m_value));
        break;
    case ParameterType::Columns:
    case ParameterType::ReorderColumns:
    case ParameterType::ColumnsAll:
        for (const ColumnId column : ColumnId::listFromVariant(m_value))
            add(whole, column);
        break;
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns: {
        const QList<SortColumnsItem> levels = sortColumnsValue();
        for (int i = 0; i < levels.size(); ++i)
            add(QStringLiteral("Level %1 of '%2'").arg(i + 1).arg(m_label), levels.at(i).column);
        break;
    }
    case ParameterType::FilterColumns: {
        const FilterTerms terms = filterTermsValue();
        for (int i = 0; i < terms.conditions.size(); ++i)
            add(QStringLiteral("'Column' of term %1").arg(i + 1), terms.conditions.at(i).column);
        break;
    }
    case ParameterType::IfConditions: {
        // The number runs on across branches: two conditions in the first branch and one in the
        // second are reported as 1, 2 and 3.
        int number = 0;
        const IfConditions chain = ifConditionsValue();
        for (const IfBranch &branch : chain.branches) {
            for (const ColumnCondition &condition : branch.conditions)
                add(QStringLiteral("'Column' of condition %1").arg(++number), condition.column);
        }
        break;
    }
    case ParameterType::RenameColumns:
        for (const RenameColumnsItem &rename : renameItemsValue())
            add(whole, rename.column);
        break;
    case ParameterType::SplitRows: {
        const SplitRowsSettings settings = splitRowsValue();
        // The other modes work from column names, so a column left over in the settings is not a
        // reference there.
        if (settings.mode == int(SplitRowsMode::EveryNColumns))
            add(whole, settings.column);
        break;
    }
    case ParameterType::UniqueColumns:
        for (const ColumnOption &option : uniqueOptionsValue())
            add(whole, option.column);
        break;
    case ParameterType::VerifyRules:
        for (const ColumnId column : verifyRulesValue().columnRuleKeys())
            add(whole, column);
        break;
    default:
        break;
    }
    return references;
}
