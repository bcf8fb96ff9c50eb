#pragma once

#include "core/dataset.h"
#include "core/datasetstorage.h"
#include "core/progressstep.h"
#include "core/textblock.h"
#include "core/textnumbers.h"
#include "services/memoryguard.h"
#include "transforms/rowrangepass.h"
#include "transforms/transform.h"
#include "transforms/valuetests.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

// Works out the new cells of one column from the rows of a table read in place and writes them
// beside the blocks (DatasetStorage::setColumnParts, Dataset::setColumnCells): a column written this way
// never makes rows of texts of the table. Where the rule may run on several threads at once, a large table's
// rows are shared out in ranges (RowRangePass); else the same pass runs as one range on the calling thread.
// Progress, the memory check, the stop request and regular expressions the engine gives up on are heard as a
// row pass hears them.
class ColumnWritePass
{
public:
    // shared: whether the rule keeps nothing of its own from row to row, so that ranges of rows
    // may run at once.
    ColumnWritePass(Transform &transform, const Dataset &input, bool shared)
        : m_transform(transform)
        , m_input(input)
        , m_pass(transform, input, shared)
    { }

    // The table the rule reads.
    const Dataset &table() const { return m_pass.table(); }
    // Whether the rows are shared out to threads.
    bool isShared() const { return m_pass.isShared(); }
    // The pass reports no progress (RowRangePass::reportNoProgress).
    void reportNoProgress() { m_pass.reportNoProgress(); }
    // The columns written from now on repeat a few texts: each range numbers them as it goes
    // rather than writing every cell out first, where the result is kept beside the blocks.
    void expectFewTexts() { m_fewTexts = true; }
    // The pass reports its rows as items of a longer walk (RowRangePass::reportAsItemsOf).
    void reportAsItemsOf(qint64 before, qint64 total) { m_pass.reportAsItemsOf(before, total); }

    // Works the column out and writes it as column of result, in parts as the ranges make them,
    // keeping no text per row meanwhile. cellText(cells, row) gives the row's new cell, or a null
    // text to keep the row's cell; cells is the row as table() reads it; cellText may give a
    // QStringView instead of a text, valid until its next call: the pass copies it at once. Column of result
    // must read as column kept of table() does (an empty column where kept is below 0). A regular expression
    // the engine gives up on ends the pass at the first such row, noted on giveUps (when given). Returns how
    // many rows were given a text; nothing is written where none was or where the pass gave up.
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
    // conditions: makeState() makes them on the calling thread once for each range, in row order
    // (once for one pass), and cellText(state, cells, row) works on them.
    template<typename MakeState, typename CellText>
    qint64 writeWith(Dataset &result, ColumnIndex column, const MakeState &makeState,
                     const CellText &cellText, int kept = -1, RegexGiveUpWatch *giveUps = nullptr,
                     double from = 0.0, double to = 1.0);
    // The same for several columns in one pass over the rows: cellText(state, cells, row, k) gives
    // the new cell of columns[k], a null text keeping the cell of column kept[k] of table() (an
    // empty cell where kept holds no such entry or one below 0). Returns how many rows were given
    // a text in each column; each column is written as write writes one.
    template<typename MakeState, typename CellText>
    std::vector<qint64>
    writeColumnsWith(Dataset &result, const std::vector<ColumnIndex> &columns, const MakeState &makeState,
                     const CellText &cellText, const std::vector<int> &kept = {},
                     RegexGiveUpWatch *giveUps = nullptr, double from = 0.0, double to = 1.0);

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
    bool m_fewTexts = false;
};

template<typename MakePart, typename Visit, typename Finish, typename Take>
bool ColumnWritePass::eachRow(const MakePart &makePart, const Visit &visit, const Finish &finish,
                              const Take &take, RegexGiveUpWatch *giveUps, double from, double to)
{
    struct Range
    {
        decltype(makePart()) part;
        qint64 added = 0;
    };
    const Dataset &reads = m_pass.table();
    m_pass.relayGiveUps(giveUps);
    return m_pass.run(
        [&](int, int) {
            return Range {makePart(), 0};
        },
        [&](Range &range, int first, int end, const RowRangePass::RowProgress &progress) {
            Dataset::RowWalk rows(reads, RowIndex(first));
            for (int r = first; r < end; ++r) {
                if (!progress.atRow(r))
                    return;
                const qint64 added = visit(range.part, rows.next(), r);
                // One long cell can add much between two rows' checks: the calling thread counts
                // each row of the range it makes alone.
                if (progress.isReported())
                    m_transform.countGrowth(added);
                else
                    range.added += added;
            }
            finish(range.part);
        },
        [&](Range &range) {
            m_transform.countGrowth(range.added);
            take(range.part);
            return true;
        },
        from, to);
}

template<typename MakeState, typename CellText>
qint64 ColumnWritePass::writeWith(Dataset &result, ColumnIndex column, const MakeState &makeState,
                                  const CellText &cellText, int kept, RegexGiveUpWatch *giveUps, double from,
                                  double to)
{
    return writeColumnsWith(
               result, {column}, makeState,
               [&](decltype(makeState()) &state, const Dataset::RowView &cells, int r, int) {
                   return cellText(state, cells, r);
               },
               {kept}, giveUps, from, to)
        .front();
}

template<typename MakeState, typename CellText>
std::vector<qint64> ColumnWritePass::writeColumnsWith(Dataset &result,
                                                      const std::vector<ColumnIndex> &columns,
                                                      const MakeState &makeState, const CellText &cellText,
                                                      const std::vector<int> &kept, RegexGiveUpWatch *giveUps,
                                                      double from, double to)
{
    // A part that meets a long cell keeps its texts as they are made, each its own, so that
    // long texts are never copied into a block (whose characters an int counts) and are kept
    // once: the column is then written from texts (Dataset::setColumnCells) as a whole.
    constexpr int longCell = 1024;
    struct ColumnPart
    {
        TextBlock cells;
        DatasetStorage::ColumnCells column;
        std::vector<QString> texts;
        bool asTexts = false;
        qint64 written = 0;
        // While the range numbers its texts as it goes (expectFewTexts): each text once, kept
        // beside where it is not a view that stays, and its number for each cell.
        bool numbering = false;
        TextNumbers numbers;
        std::deque<QString> keptTexts;
        std::vector<std::uint16_t> numbered;
        qint64 characters = 0;
    };
    // Numbers cell in part; false where the part holds too many texts to number, which leaves
    // the cell to be written out.
    const auto number = [](ColumnPart &part, QStringView cell) {
        const int n = part.numbers.add(cell, [&part](QStringView text) {
            part.keptTexts.push_back(text.toString());
            return QStringView(part.keptTexts.back());
        });
        if (n > std::numeric_limits<std::uint16_t>::max()
            || (part.numbers.count() > 64
                && qint64(part.numbers.count()) * 2 > qint64(part.numbered.size()) + 1))
            return false;
        part.numbered.push_back(std::uint16_t(n));
        part.characters += cell.size();
        return true;
    };
    // Writes the cells numbered so far out, and numbers no more.
    const auto stopNumbering = [](ColumnPart &part) {
        const auto &texts = part.numbers.texts();
        for (const std::uint16_t n : part.numbered)
            part.cells.appendCell(texts[n]);
        part.numbering = false;
        part.numbers = TextNumbers();
        part.keptTexts = std::deque<QString>();
        part.numbered = std::vector<std::uint16_t>();
    };
    struct Part
    {
        decltype(makeState()) state;
        std::vector<ColumnPart> columns;
    };
    const size_t columnCount = columns.size();
    const auto keptOf = [&](size_t k) { return k < kept.size() ? kept[k] : -1; };
    // A column kept beside the blocks keeps a repeated text once: each range finds its own
    // repeats on its own thread, which leaves the calling thread only a few texts of each range
    // to join.
    const bool keepsRepeats = DatasetStorage::holdsTextBlocks(result);
    // The parts of each column in row order.
    std::vector<std::vector<ColumnPart>> parts(columnCount);
    std::vector<qint64> written(columnCount, 0);
    std::vector<char> anyAsTexts(columnCount, 0);
    const bool passed = eachRow(
        [&] {
            Part part {makeState(), std::vector<ColumnPart>(columnCount)};
            for (ColumnPart &column : part.columns)
                column.numbering = m_fewTexts && keepsRepeats;
            return part;
        },
        [&](Part &range, const Dataset::RowView &cells, int r) {
            qint64 added = 0;
            for (size_t k = 0; k < columnCount; ++k) {
                ColumnPart &part = range.columns[k];
                const auto text = cellText(range.state, cells, r, int(k));
                if (part.numbering) {
                    const int keptColumn = keptOf(k);
                    const QStringView cell = !text.isNull() ? QStringView(text)
                        : keptColumn >= 0                   ? cells.at(keptColumn)
                                                            : QStringView();
                    if (text.size() < longCell && number(part, cell)) {
                        if (!text.isNull()) {
                            ++part.written;
                            added += qint64(1) + text.size();
                        }
                        continue;
                    }
                    stopNumbering(part);
                }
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
                    const int keptColumn = keptOf(k);
                    part.cells.appendCell(keptColumn >= 0 ? cells.at(keptColumn) : QStringView());
                } else {
                    part.cells.appendCell(text);
                }
                if (text.isNull())
                    continue;
                ++part.written;
                added += qint64(1) + text.size();
            }
            return added;
        },
        [&](Part &range) {
            for (ColumnPart &part : range.columns) {
                if (part.numbering) {
                    for (const QStringView text : part.numbers.texts())
                        part.column.texts.appendCell(text);
                    part.column.texts.trimSpare();
                    // Kept until the column is joined: no spare room.
                    part.numbered.shrink_to_fit();
                    part.column.textOfCell = std::move(part.numbered);
                    part.column.characters = part.characters;
                    part.numbers = TextNumbers();
                    part.keptTexts = std::deque<QString>();
                    continue;
                }
                part.column = DatasetStorage::ColumnCells(std::move(part.cells));
                part.cells = TextBlock();
                if (keepsRepeats && !part.asTexts)
                    part.column.keepRepeats();
                else
                    part.column.texts.trimSpare();
            }
        },
        [&](Part &range) {
            for (size_t k = 0; k < columnCount; ++k) {
                ColumnPart &part = range.columns[k];
                written[k] += part.written;
                anyAsTexts[k] = anyAsTexts[k] || part.asTexts;
                parts[k].push_back(std::move(part));
            }
            range.columns.clear();
        },
        giveUps, from, to);
    if (!passed)
        return written;
    const int partRows = m_pass.isShared() ? m_pass.rangeRows() : std::max(m_input.rowCount(), 1);
    for (size_t k = 0; k < columnCount; ++k) {
        std::vector<ColumnPart> &columnParts = parts[k];
        if (written[k] == 0) {
            columnParts = std::vector<ColumnPart>();
            continue;
        }
        if (!anyAsTexts[k]) {
            std::vector<DatasetStorage::ColumnCells> cells;
            cells.reserve(columnParts.size());
            for (ColumnPart &part : columnParts)
                cells.push_back(std::move(part.column));
            columnParts = std::vector<ColumnPart>();
            DatasetStorage::setColumnParts(result, columns[k], std::move(cells), partRows);
            continue;
        }
        // Read straight from the parts, a part that kept its texts handing them over where rows of
        // texts take them; the memory guard is heard at every cell stored.
        const auto cellAt = [&](int r) {
            MemoryGuard::check();
            const ColumnPart &part = columnParts[size_t(r / partRows)];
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
            const size_t at = size_t(r / partRows);
            // Rows come in order: the parts before are taken.
            for (; released < at; ++released) {
                columnParts[released].column = DatasetStorage::ColumnCells();
                columnParts[released].texts = std::vector<QString>();
            }
            ColumnPart &part = columnParts[at];
            const int i = r % partRows;
            return part.asTexts ? std::move(part.texts[size_t(i)]) : part.column.at(i).toString();
        };
        result.setColumnCells(columns[k], m_input.rowCount(), cellAt, takeCell);
        columnParts = std::vector<ColumnPart>();
    }
    return written;
}
