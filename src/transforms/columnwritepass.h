#pragma once

#include "core/dataset.h"
#include "core/progressstep.h"
#include "core/textblock.h"
#include "services/memoryguard.h"
#include "transforms/rowrangepass.h"
#include "transforms/transform.h"
#include "transforms/valuetests.h"

#include <QString>

#include <algorithm>
#include <vector>

// Works out the new cells of one column from the rows of a table read in place and writes them
// beside the blocks (Dataset::setColumnParts, setColumnCells): a column written this way never
// makes rows of texts of the table. Where the rule may run on several threads at once, a large
// table's rows are shared out in ranges (RowRangePass); else one pass runs on the calling thread.
// Progress, the memory check and the stop request are heard as a row pass hears them.
class ColumnWritePass
{
public:
    // shared: whether the rule keeps nothing of its own from row to row, so that ranges of rows
    // may run at once.
    ColumnWritePass(Transform &transform, const Dataset &input, bool shared)
        : m_transform(transform)
        , m_input(input)
        , m_pass(transform, input)
    {
        m_shared = shared && m_pass.isShared();
    }

    // The table the rule reads.
    const Dataset &table() const { return m_shared ? m_pass.table() : m_input; }

    // cellText(cells, row) gives the row's new cell, or a null text to leave the cell as it is;
    // cells is the row as table() reads it. A regular expression the engine gives up on ends the
    // pass at the first such row, which is noted on giveUps (when given) as one pass notes it.
    template<typename CellText>
    std::vector<QString> cells(const CellText &cellText, RegexGiveUpWatch *giveUps = nullptr,
                               double from = 0.0, double to = 1.0);
    // Works the column out as cells() does and writes it as column of result, in parts as the
    // ranges make them (Dataset::setColumnParts), keeping no text per row meanwhile; cellText may
    // give a QStringView of a text that outlives the pass instead of a text. A null text
    // keeps the row's cell: column of result must read as column kept of table() does (an
    // empty column where kept is below 0). Returns how many rows were given a text; nothing is
    // written where none was or where the pass gave up.
    template<typename CellText>
    qint64 write(Dataset &result, ColumnIndex column, const CellText &cellText, int kept = -1,
                 RegexGiveUpWatch *giveUps = nullptr, double from = 0.0, double to = 1.0)
    {
        return writeWith(
            result, column, [] { return 0; },
            [&](int, const Dataset::RowView &cells, int r) { return cellText(cells, r); }, kept, giveUps,
            from, to);
    }
    // The same for a rule that needs things of its own to work a row out, such as prepared
    // conditions: makeState() makes them on the calling thread once for each range (once for one
    // pass), and cellText(state, cells, row) works on them.
    template<typename MakeState, typename CellText>
    qint64 writeWith(Dataset &result, ColumnIndex column, const MakeState &makeState,
                     const CellText &cellText, int kept = -1, RegexGiveUpWatch *giveUps = nullptr,
                     double from = 0.0, double to = 1.0);

private:
    // Goes through the rows once: makePart() makes a part on the calling thread for each range
    // (one for one pass), visit(part, cells, row) works a row out into it and returns the
    // characters it added, finish(part) ends a range on the range's thread, and take(part) takes
    // the parts in row order on the calling thread. Returns false where the pass gave up.
    template<typename MakePart, typename Visit, typename Finish, typename Take>
    bool eachRow(const MakePart &makePart, const Visit &visit, const Finish &finish, const Take &take,
                 RegexGiveUpWatch *giveUps, double from, double to);

    static QString ownText(const QString &text) { return text; }
    static QString ownText(QStringView text) { return text.toString(); }

    Transform &m_transform;
    const Dataset &m_input;
    RowRangePass m_pass;
    bool m_shared = false;
};

template<typename MakePart, typename Visit, typename Finish, typename Take>
bool ColumnWritePass::eachRow(const MakePart &makePart, const Visit &visit, const Finish &finish,
                              const Take &take, RegexGiveUpWatch *giveUps, double from, double to)
{
    using Part = decltype(makePart());
    const int rowCount = m_input.rowCount();
    if (!m_shared) {
        Part part = makePart();
        const ProgressStep step(rowCount, from, to);
        Dataset::RowWalk rows(m_input, RowIndex(0));
        for (int r = 0; r < rowCount; ++r) {
            MemoryGuard::check();
            m_transform.emitProgress(step, r);
            if (giveUps) {
                giveUps->setRow(r);
                if (giveUps->gaveUp())
                    return false;
            }
            // One long cell can add much between two rows' checks.
            const qint64 added = visit(part, rows.next(), r);
            if (added > 0)
                m_transform.countGrowth(added);
        }
        if (giveUps && giveUps->gaveUp())
            return false;
        finish(part);
        take(part);
        return true;
    }
    struct Range
    {
        Part part;
        QString pattern;
        int row = -1;
    };
    const Dataset &reads = m_pass.table();
    bool passed = true;
    m_pass.run(
        [&](int, int) {
            return Range {makePart(), QString(), -1};
        },
        [&](Range &range, int first, int end, const RowRangePass::RowProgress &progress) {
            // Each range watches its own matches; the first give-up in row order counts.
            RegexGiveUpWatch rangeGiveUps;
            Dataset::RowWalk rows(reads, RowIndex(first));
            for (int r = first; r < end; ++r) {
                progress.atRow(r);
                rangeGiveUps.setRow(r);
                visit(range.part, rows.next(), r);
                if (rangeGiveUps.gaveUp()) {
                    range.pattern = rangeGiveUps.pattern();
                    range.row = rangeGiveUps.row();
                    return;
                }
            }
            finish(range.part);
        },
        [&](Range &range) {
            if (range.row < 0) {
                take(range.part);
                return true;
            }
            passed = false;
            if (giveUps) {
                giveUps->setRow(range.row);
                giveUps->note(range.pattern);
            }
            return false;
        },
        from, to);
    return passed;
}

template<typename CellText>
std::vector<QString> ColumnWritePass::cells(const CellText &cellText, RegexGiveUpWatch *giveUps, double from,
                                            double to)
{
    std::vector<QString> texts(static_cast<size_t>(m_input.rowCount()));
    eachRow([] { return 0; },
            [&](int, const Dataset::RowView &cells, int r) {
                QString &text = texts[size_t(r)];
                text = cellText(cells, r);
                return text.isNull() ? qint64(0) : qint64(1) + text.size();
            },
            [](int) {}, [](int) {}, giveUps, from, to);
    return texts;
}

template<typename MakeState, typename CellText>
qint64 ColumnWritePass::writeWith(Dataset &result, ColumnIndex column, const MakeState &makeState,
                                  const CellText &cellText, int kept, RegexGiveUpWatch *giveUps, double from,
                                  double to)
{
    // A part that meets a long cell keeps its texts as they are made, each its own, so that
    // long texts are never copied into a block (whose characters an int counts) and are kept
    // once: the column is then written from texts (Dataset::setColumnCells) as a whole.
    constexpr int longCell = 1024;
    struct Part
    {
        decltype(makeState()) state;
        TextBlock cells;
        Dataset::ColumnCells column;
        std::vector<QString> texts;
        bool asTexts = false;
        qint64 written = 0;
    };
    // A column kept beside the blocks keeps a repeated text once: each range finds its own
    // repeats on its own thread, which leaves the calling thread only a few texts of each range
    // to join.
    const bool keepsRepeats = result.holdsTextBlocks();
    std::vector<Part> parts;
    qint64 written = 0;
    bool anyAsTexts = false;
    const bool passed = eachRow(
        [&] {
            return Part {makeState(), TextBlock(), {}, {}, false, 0};
        },
        [&](Part &part, const Dataset::RowView &cells, int r) {
            const auto text = cellText(part.state, cells, r);
            if (!part.asTexts && text.size() >= longCell) {
                part.asTexts = true;
                part.texts.reserve(size_t(part.cells.cellCount()) + 1);
                for (int i = 0; i < part.cells.cellCount(); ++i)
                    part.texts.push_back(part.cells.cell(i).toString());
                part.cells = TextBlock();
            }
            if (part.asTexts) {
                // A null text leaves the cell as it is, as setColumnCells reads it.
                part.texts.push_back(text.isNull() ? QString() : ownText(text));
            } else if (text.isNull()) {
                part.cells.appendCell(kept >= 0 ? cells.at(kept) : QStringView());
            } else {
                part.cells.appendCell(text);
            }
            if (text.isNull())
                return qint64(0);
            ++part.written;
            return qint64(1) + text.size();
        },
        [&](Part &part) {
            part.column = Dataset::ColumnCells(std::move(part.cells));
            part.cells = TextBlock();
            if (keepsRepeats && !part.asTexts)
                part.column.keepRepeats();
            else
                part.column.texts.trimSpare();
        },
        [&](Part &part) {
            written += part.written;
            anyAsTexts = anyAsTexts || part.asTexts;
            parts.push_back(std::move(part));
        },
        giveUps, from, to);
    if (!passed || written == 0)
        return written;
    if (!anyAsTexts) {
        std::vector<Dataset::ColumnCells> columnParts;
        columnParts.reserve(parts.size());
        for (Part &part : parts)
            columnParts.push_back(std::move(part.column));
        parts.clear();
        result.setColumnParts(column, std::move(columnParts),
                              m_shared ? m_pass.rangeRows() : std::max(m_input.rowCount(), 1));
        return written;
    }
    // Read straight from the parts, a part that kept its texts handing them over where rows of
    // texts take them; the memory guard is heard at every cell stored.
    const int partRows = m_shared ? m_pass.rangeRows() : std::max(m_input.rowCount(), 1);
    const auto cellAt = [&](int r) {
        MemoryGuard::check();
        const Part &part = parts[size_t(r / partRows)];
        const int i = r % partRows;
        QStringView cell = part.asTexts ? QStringView(part.texts[size_t(i)]) : part.column.at(i);
        // A cell of a part kept in a block is written, whatever it holds.
        if (!part.asTexts && cell.isNull())
            cell = QStringView(u"", 0);
        MemoryGuard::addGrowth(qint64(cell.size()) * qint64(sizeof(QChar)));
        return cell;
    };
    size_t released = 0;
    const auto takeCell = [&](int r) {
        const size_t k = size_t(r / partRows);
        // Rows come in order: the parts before are taken.
        for (; released < k; ++released) {
            parts[released].column = Dataset::ColumnCells();
            parts[released].texts = std::vector<QString>();
        }
        Part &part = parts[k];
        const int i = r % partRows;
        return part.asTexts ? std::move(part.texts[size_t(i)]) : part.column.at(i).toString();
    };
    result.setColumnCells(column, m_input.rowCount(), cellAt, takeCell);
    return written;
}
