/*
 * Runs an in-place rewrite of selected cells on a copy of the input and counts what changed. Cells
 * taken one at a time are held back until the result is asked for, while whole-column walks write
 * to the copy directly. Both add to the same two counters, from which the closing text is made.
 */
#include "transforms/format/cellrewriteframe.h"

#include "core/intern.h"
#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/transform.h"

#include <exception>

void CellRewriteFrame::addColumnsParameter(Transform &transform, const QList<UpstreamNode *> &upstream)
{
    // An empty list gives a null input here instead of an out-of-range access.
    UpstreamNode *input = upstream.value(0);
    auto *columns = new Parameter(ParameterType::Columns, ColumnsParameterName, ColumnsParameterName, input);
    columns->setDefaultColumns();
    transform.addParameter(columns);
}

CellRewriteFrame::CellRewriteFrame(Transform &transform, const Dataset &input, const Parameter &columns)
    : m_transform(transform)
    , m_uncaughtExceptions(std::uncaught_exceptions())
    , m_input(input)
    , m_result(input)
    , m_pending(m_result)
{
    // The option counts columns from 1. With 4 input columns, the numbers 2, 4 and 7 become the
    // indexes 1 and 3.
    for (const int number : columns.columnsValue(true)) {
        if (number >= 1 && number <= input.columnCount())
            m_columns.append(ColumnIndex(number - 1));
    }
}

// Comparing with the count taken at construction keeps a frame that was created during another
// exception's unwinding from taking that one for its own.
CellRewriteFrame::~CellRewriteFrame()
{
    // Lines of a stopped run would describe a result that was never made.
    if (std::uncaught_exceptions() > m_uncaughtExceptions)
        m_transform.clearMessages();
}

void CellRewriteFrame::rewriteRows(const Rewrite &rewrite, bool shared, RegexGiveUpWatch *giveUps)
{
    // This rule needs no state, so a dummy 0 stands in, and counted is left untouched so that each
    // cell enters the counts.
    rewriteRowsWith([](ColumnIndex) { return 0; },
                    [&](int, const QString &text, RowIndex row, ColumnIndex column, bool &) {
                        return rewrite(text, row, column);
                    },
                    shared, giveUps);
}

bool CellRewriteFrame::rewriteCell(RowIndex row, ColumnIndex column, const QString &text)
{
    // False also comes back for a cell outside the table, which enters neither count.
    if (!holds(row, column))
        return false;
    if (m_pending.at(row, column) == text) {
        ++m_unchanged;
        return false;
    }
    m_pending.write(row, column, text);
    // The added 1 makes even an empty text count as growth.
    m_transform.countGrowth(1 + text.size());
    ++m_changed;
    return true;
}

void CellRewriteFrame::writeCell(RowIndex row, ColumnIndex column, const QString &text)
{
    if (!holds(row, column))
        return;
    m_pending.write(row, column, text);
    m_transform.countGrowth(1 + text.size());
}

bool CellRewriteFrame::holds(RowIndex row, ColumnIndex column) const
{
    return row.isValid() && row.value() < m_input.rowCount() && column.isValid()
        && column.value() < m_input.columnCount();
}

Dataset &CellRewriteFrame::result()
{
    // Cells taken after this call reach the returned dataset only when result is called again.
    m_pending.writeInto(m_result);
    return m_result;
}

QString CellRewriteFrame::resultText() const
{
    return changedText(m_changed, m_unchanged);
}

QString CellRewriteFrame::resultText(qint64 count, const QString &kind) const
{
    // The third count is dropped too when nothing changed: 0 changed with 3 non-numeric gives just
    // "No changes".
    if (m_changed == 0)
        return noChangesText();
    return QStringLiteral("%1, %2 %3")
        .arg(changedText(m_changed, m_unchanged), formatInteger(count, true), kind);
}

QString CellRewriteFrame::noChangesText()
{
    return QStringLiteral("No changes");
}

QString CellRewriteFrame::changedText(qint64 changed, qint64 unchanged)
{
    if (changed == 0)
        return noChangesText();
    return QStringLiteral("%1 changed, %2 unchanged")
        .arg(formatInteger(changed, true), formatInteger(unchanged, true));
}
