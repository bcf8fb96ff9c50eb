/*
 * Offers operators as selection texts and turns the selected one into a one-condition row test.
 */
#include "transforms/row/rowcondition.h"

#include "transforms/parameter.h"

QStringList valueOperatorChoices(bool includeEmptyTests)
{
    QStringList texts;
    // The order matters: the functions below cast a selection's index straight back to
    // ValueOperator.
    for (const ValueOperator op : valueOperatorList(includeEmptyTests))
        texts.append(valueOperatorName(op));
    return texts;
}

FilterTerms singleConditionTerms(const Parameter &column, const Parameter &op, const QString &operand)
{
    FilterTerms terms;
    terms.keep = true;
    terms.matchAny = true;
    terms.conditions.append(
        ColumnCondition(column.columnIdValue(), fromInt<ValueOperator>(op.selectionIndex()), operand));
    return terms;
}

bool conditionValueEnabled(bool conditionUsed, const Parameter &op)
{
    // An unused condition short-circuits, so its operator is not read.
    return conditionUsed && !operatorTakesNoValue(fromInt<ValueOperator>(op.selectionIndex()));
}
