#pragma once

#include "core/dataset.h"
#include "core/intern.h"
#include "core/typedindex.h"
#include "transforms/columnwritepass.h"
#include "transforms/heldcellwrites.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

class UpstreamNode;
class Parameter;
class RegexGiveUpWatch;
class Transform;

// The shared run of the transforms that rewrite cell texts in place: the result is a copy of the
// single upstream dataset in which only the selected columns' cells may change, and a cell is
// written only when its new text differs from the old one. Each column is written whole, beside
// the blocks of a table still held in them (ColumnWritePass).
class CellRewriteFrame
{
public:
    // The new text of one cell from its upstream text.
    using Rewrite = std::function<QString(const QString &text, RowIndex row, ColumnIndex column)>;

    // Creates the "Columns" option that every in-place transform defines first, bound to the first
    // upstream item and holding that item's column when it has exactly one.
    static void addColumnsParameter(Transform &transform, const QList<UpstreamNode *> &upstream);

    // The columns are those of the option that the input still holds, in ascending order. A run
    // that a stop request unwinds takes the transform's warning and information lines with it.
    CellRewriteFrame(Transform &transform, const Dataset &input, const Parameter &columns);
    ~CellRewriteFrame();
    CellRewriteFrame(const CellRewriteFrame &) = delete;
    CellRewriteFrame &operator=(const CellRewriteFrame &) = delete;

    Transform &transform() const { return m_transform; }

    const Dataset &input() const { return m_input; }
    // The result, with every cell rewritten so far written.
    Dataset &result();
    const QList<ColumnIndex> &columns() const { return m_columns; }
    bool hasColumns() const { return !m_columns.isEmpty(); }
    // Selected columns times rows: every cell a walk visits.
    qint64 cellCount() const { return qint64(m_columns.size()) * m_input.rowCount(); }

    // The selected columns one by one, each from its first row to its last; each cell's new text
    // is taken as rewriteCell takes it. shared: whether rewrite keeps nothing of its own from
    // cell to cell, so that a large table's rows may be shared out to threads. A regular
    // expression the engine gives up on ends the run at its row, noted on giveUps.
    void rewriteRows(const Rewrite &rewrite, bool shared = false, RegexGiveUpWatch *giveUps = nullptr);
    // The walks from now on report progress every thousand cells of the whole walk rather than
    // every thousand rows of each column.
    void reportEveryThousandCells() { m_progressByCells = true; }
    // rewriteRows for a rule that keeps things of its own for each range of rows, such as the
    // examples of the cells it could not read: makeState(column) makes them on the calling thread
    // for each range, column after column and in row order, and rewrite(state, text, row, column,
    // counted) gives the cell's new text, setting counted false for a cell counted neither as
    // changed nor as unchanged.
    template<typename MakeState, typename RewriteWith>
    void rewriteRowsWith(const MakeState &makeState, const RewriteWith &rewrite, bool shared = false,
                         RegexGiveUpWatch *giveUps = nullptr);
    // Takes the text when it differs from the cell's and counts the cell as changed, else as
    // unchanged. Returns whether it changed.
    bool rewriteCell(RowIndex row, ColumnIndex column, const QString &text);
    // Takes the text as the cell's new one, counted neither as changed nor as unchanged.
    void writeCell(RowIndex row, ColumnIndex column, const QString &text);

    qint64 changedCount() const { return m_changed; }
    qint64 unchangedCount() const { return m_unchanged; }
    // "<changed> changed, <unchanged> unchanged", or "No changes" when no cell changed.
    QString resultText() const;
    // The same with a third count: "..., <count> <kind>" (kind as "non-numeric").
    QString resultText(qint64 count, const QString &kind) const;

    static QString noChangesText();
    // The counts in the default locale's digit groups.
    static QString changedText(qint64 changed, qint64 unchanged);

private:
    bool holds(RowIndex row, ColumnIndex column) const;

    Transform &m_transform;
    const int m_uncaughtExceptions;
    const Dataset &m_input;
    Dataset m_result;
    QList<ColumnIndex> m_columns;
    // The cells rewritten one by one, until result() writes them.
    HeldCellWrites m_pending;
    qint64 m_changed = 0;
    qint64 m_unchanged = 0;
    bool m_progressByCells = false;
};

template<typename MakeState, typename RewriteWith>
void CellRewriteFrame::rewriteRowsWith(const MakeState &makeState, const RewriteWith &rewrite, bool shared,
                                       RegexGiveUpWatch *giveUps)
{
    if (m_columns.isEmpty())
        return;
    result();
    ColumnWritePass pass(m_transform, m_input, shared);
    const int columnCount = m_columns.size();
    for (int k = 0; k < columnCount; ++k) {
        const ColumnIndex column = m_columns.at(k);
        const int c = column.value();
        struct Counts
        {
            qint64 changed = 0;
            qint64 uncounted = 0;
        };
        if (m_progressByCells)
            pass.reportAsItemsOf(qint64(k) * m_input.rowCount(), cellCount());
        // Each range's counts, where the calling thread adds them up after the pass.
        std::deque<Counts> counts;
        struct State
        {
            decltype(makeState(column)) rule;
            Counts *counts;
        };
        // A cell that stays is read again where it lies; the column is written only when a cell
        // changed.
        pass.writeWith(
            m_result, column,
            [&] {
                return State {makeState(column), &counts.emplace_back()};
            },
            [&](State &state, const Dataset::RowView &row, int r) {
                const QString text = row.text(c);
                bool counted = true;
                QString rewritten = rewrite(state.rule, text, RowIndex(r), column, counted);
                if (!counted)
                    ++state.counts->uncounted;
                if (rewritten == text)
                    return QString();
                if (counted)
                    ++state.counts->changed;
                return rewritten.isNull() ? sharedEmptyText() : rewritten;
            },
            c, giveUps, double(k) / columnCount, double(k + 1) / columnCount);
        if (giveUps && giveUps->gaveUp())
            return;
        qint64 unchanged = m_input.rowCount();
        for (const Counts &range : counts) {
            m_changed += range.changed;
            unchanged -= range.changed + range.uncounted;
        }
        m_unchanged += unchanged;
    }
}
