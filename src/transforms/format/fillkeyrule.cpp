/*
 * Tells whether two rows share a key value: the constructor turns the 1-based key column number
 * into a 0-based index, and without a usable one allows() accepts each pair. The input is held by
 * reference and must outlive the rule.
 */
#include "transforms/format/fillkeyrule.h"

#include "core/dataset.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

FillKeyRule::FillKeyRule(const Transform &transform, const Dataset &input)
    : m_input(input)
{
    const Parameter *forRows = transform.parameter(QStringLiteral("For"));
    const Parameter *key = transform.parameter(QStringLiteral("Key_Column"));
    if (!forRows || !key || forRows->selectionIndex() != 1)
        return;
    const int number = key->columnIndexValue();
    if (number >= 1 && number <= input.columnCount())
        m_key = ColumnIndex(number - 1);
}

bool FillKeyRule::allows(int row, int otherRow) const
{
    return !m_key.isValid() || m_input.cell(RowIndex(row), m_key) == m_input.cell(RowIndex(otherRow), m_key);
}
