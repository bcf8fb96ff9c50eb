#pragma once

#include "core/dataset.h"
#include "core/typedindex.h"

#include <QList>
#include <QString>

#include <functional>

class UpstreamNode;
class Parameter;
class Transform;

// The shared run of the transforms that rewrite cell texts in place: the result is a copy of the
// single upstream dataset in which only the selected columns' cells may change, and a cell is
// written only when its new text differs from the old one.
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
    Dataset &result() { return m_result; }
    const QList<ColumnIndex> &columns() const { return m_columns; }
    bool hasColumns() const { return !m_columns.isEmpty(); }
    // Selected columns times rows: every cell a walk visits.
    qint64 cellCount() const { return qint64(m_columns.size()) * m_input.rowCount(); }

    // Rows first to last, with progress before every 1000th row, and in each row the selected
    // columns in ascending order; each cell's new text is applied with rewriteCell.
    void rewriteRows(const Rewrite &rewrite);
    // Writes the text when it differs from the cell's and counts the cell as changed, else as
    // unchanged. Returns whether it changed.
    bool rewriteCell(RowIndex row, ColumnIndex column, const QString &text);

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
    Transform &m_transform;
    const int m_uncaughtExceptions;
    const Dataset &m_input;
    Dataset m_result;
    QList<ColumnIndex> m_columns;
    qint64 m_changed = 0;
    qint64 m_unchanged = 0;
};
