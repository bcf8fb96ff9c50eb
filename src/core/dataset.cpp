#include "dataset.h"

#include "intern.h"
#include "platform/processmemory.h"
#include "runcontext.h"
#include "textnumbers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

QStringList emptyTexts(int count)
{
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i)
        texts.append(sharedEmptyText());
    return texts;
}

// A pool is judged at the end of every window of this many values it was offered. It closes
// once it is large and nearly every value of a window was new: a column of a few thousand
// dates or codes keeps its pool, a column of identifiers or amounts does not.
const int poolWindow = 4096;
const int poolSizeBeforeClosing = 65536;

// What pooling does to a value of a closed pool: the shared empty text for an empty value, and
// spare capacity given back by a text nothing else holds.
void compactWithoutPool(QString &value)
{
    if (value.isEmpty())
        value = sharedEmptyText();
    else if (value.isDetached())
        value.squeeze();
}

// Pads with empty texts or cuts from the end to exactly width texts.
void fitToWidth(QStringList &values, int width)
{
    while (values.size() > width)
        values.removeLast();
    while (values.size() < width)
        values.append(sharedEmptyText());
}

} // namespace

void Dataset::clear()
{
    *this = Dataset();
}

bool Dataset::operator==(const Dataset &other) const
{
    if (m_columnCount != other.m_columnCount || rowCount() != other.rowCount()
        || headers() != other.headers())
        return false;
    if (m_blockSet == other.m_blockSet && m_rows.isSharedWith(other.m_rows))
        return true;
    // Read in place: tables still in blocks of text are compared without making rows of them.
    for (int r = 0; r < rowCount(); ++r) {
        const RowView a = rowTexts(RowIndex(r));
        const RowView b = other.rowTexts(RowIndex(r));
        for (int c = 0; c < m_columnCount; ++c) {
            if (a.at(c) != b.at(c))
                return false;
        }
    }
    return true;
}

bool columnsEqual(const Dataset *a, ColumnIndex ca, const Dataset *b, ColumnIndex cb)
{
    if (!a || !b || a->rowCount() != b->rowCount())
        return false;
    if (!ca.isValid() || ca.value() >= a->columnCount() || !cb.isValid() || cb.value() >= b->columnCount())
        return false;
    for (RowIndex r(0); r.value() < a->rowCount(); r = r.next()) {
        if (a->cellView(r, ca) != b->cellView(r, cb))
            return false;
    }
    return true;
}

bool rowsEqual(const Dataset *a, RowIndex ra, const Dataset *b, RowIndex rb)
{
    if (!a || !b || a->columnCount() != b->columnCount())
        return false;
    if (!ra.isValid() || ra.value() >= a->rowCount() || !rb.isValid() || rb.value() >= b->rowCount())
        return false;
    const Dataset::RowView rowA = a->rowTexts(ra);
    const Dataset::RowView rowB = b->rowTexts(rb);
    for (int c = 0; c < rowA.size(); ++c) {
        if (rowA.at(c) != rowB.at(c))
            return false;
    }
    return true;
}

QList<ColumnIndex> Dataset::allColumns() const
{
    QList<ColumnIndex> columns;
    columns.reserve(m_columnCount);
    for (int c = 0; c < m_columnCount; ++c)
        columns.append(ColumnIndex(c));
    return columns;
}

QList<RowIndex> Dataset::allRows() const
{
    QList<RowIndex> rows;
    rows.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        rows.append(RowIndex(r));
    return rows;
}

QString Dataset::RowView::text(int c) const
{
    Q_ASSERT(c >= 0);
    if (m_list)
        return c < m_list->size() ? m_list->at(c) : sharedEmptyText();
    const QStringView view = at(c);
    return view.isEmpty() ? sharedEmptyText() : view.toString();
}

QStringList Dataset::RowView::texts() const
{
    if (m_list && (m_listIsRow || m_list->size() == m_width))
        return *m_list;
    QStringList values;
    values.reserve(m_width);
    for (int c = 0; c < m_width; ++c)
        values.append(text(c));
    return values;
}

void Dataset::setCell(RowIndex r, ColumnIndex c, QString value)
{
    Q_ASSERT(!readsBlocks());
    flatten();
    if (!r.isValid() || r.value() >= m_rows.size() || !c.isValid() || c.value() >= m_columnCount)
        return;
    QStringList &cells = m_rows[r.value()];
    if (c.value() >= cells.size())
        return;
    internCell(c, value);
    cells[c.value()] = std::move(value);
}

void Dataset::setRow(RowIndex r, QStringList values)
{
    Q_ASSERT(!readsBlocks());
    flatten();
    if (!r.isValid() || r.value() >= m_rows.size())
        return;
    // A row of another width would make later reads run past it.
    if (m_columnCount > 0)
        fitToWidth(values, m_columnCount);
    internRow(values);
    m_rows[r.value()] = std::move(values);
}

struct Dataset::BlockSet
{
    struct Block
    {
        std::shared_ptr<const TextBlock> rows;
        int first = 0; // the block's first row in use
        int count = 0;
    };
    std::vector<Block> blocks;
    // The row after each block's last one, counting the blocks' rows in order.
    std::vector<int> ends;
    // When picked, the dataset's rows are these of the blocks' rows, in this order: a selection
    // or a new order costs one number per row, and the texts stay where they are.
    bool picked = false;
    std::vector<int> picks;
    int rowCount = 0;
    // The widest row of the blocks.
    int blockWidth = 0;
    // The column layout: the table's columns before direct read the blocks' columns in their own
    // places, and column direct + i reads mapped[i]; a column past both is empty. As a reader
    // leaves the blocks, direct is their width and nothing is mapped.
    int direct = 0;
    std::vector<ColumnSource> mapped;

    // Whether the layout is the one a reader leaves, so that any rows can join the blocks.
    bool plain() const { return mapped.empty() && direct == blockWidth; }

    struct Place
    {
        const TextBlock *rows;
        int row; // in rows
        int base;
    };
    // The block that holds the dataset's row r, and the row's place in the block's text rows.
    Place locate(int r) const
    {
        if (picked)
            r = picks[size_t(r)];
        const size_t b = blockOf(r);
        const Block &block = blocks[b];
        return {block.rows.get(), block.first + r - (b == 0 ? 0 : ends[b - 1]), r};
    }
    // The block of base row r. Rows picked out of order each look for theirs, several times: the
    // blocks mostly hold about as many rows as each other, so the look starts where that puts r
    // and its neighbours before it searches.
    size_t blockOf(int r) const
    {
        const size_t count = ends.size();
        const size_t guess
            = std::min(count - 1, size_t(qint64(r) * qint64(count) / std::max(ends.back(), 1)));
        const auto holds = [&](size_t b) { return ends[b] > r && (b == 0 || ends[b - 1] <= r); };
        if (holds(guess))
            return guess;
        if (ends[guess] <= r) {
            if (guess + 1 < count && holds(guess + 1))
                return guess + 1;
            return size_t(std::upper_bound(ends.begin() + qptrdiff(guess) + 1, ends.end(), r) - ends.begin());
        }
        if (guess > 0 && holds(guess - 1))
            return guess - 1;
        return size_t(std::upper_bound(ends.begin(), ends.begin() + qptrdiff(guess), r) - ends.begin());
    }
    int baseCount() const { return ends.empty() ? 0 : ends.back(); }
};

Dataset::BlockSet &Dataset::ownBlockSet()
{
    if (m_blockSet.use_count() > 1)
        m_blockSet = std::make_shared<BlockSet>(*m_blockSet);
    return *m_blockSet;
}

Dataset::RowView Dataset::rowTexts(RowIndex r) const
{
    Q_ASSERT(r.isValid() && r.value() < rowCount());
    if (!m_blockSet) {
        RowView texts;
        texts.m_width = m_columnCount;
        texts.m_list = &m_rows.at(r.value());
        texts.m_listIsRow = true;
        return texts;
    }
    const BlockSet &set = *m_blockSet;
    const auto [block, blockRow, base] = set.locate(r.value());
    return blockRowView(set, *block, blockRow, base);
}

Dataset::RowView Dataset::blockRowView(const BlockSet &set, const TextBlock &rows, int blockRow,
                                       int base) const
{
    RowView texts;
    texts.m_width = m_columnCount;
    texts.m_block = &rows;
    texts.m_first = rows.firstCell(blockRow);
    texts.m_rowWidth = rows.width(blockRow);
    texts.m_direct = std::min(set.direct, m_columnCount);
    texts.m_count = std::min(texts.m_rowWidth, texts.m_direct);
    if (!set.mapped.empty()) {
        texts.m_mapped = &set.mapped;
        texts.m_base = base;
    }
    return texts;
}

Dataset::RowView Dataset::RowWalk::nextPlaced()
{
    const RowView view = m_dataset->rowTexts(RowIndex(m_row));
    // Rows in their first order lie one after another in each block.
    if (m_dataset->readsBlocks() && !m_dataset->m_blockSet->picked) {
        const BlockSet &set = *m_dataset->m_blockSet;
        m_leftInBlock = *std::upper_bound(set.ends.cbegin(), set.ends.cend(), m_row) - m_row - 1;
        m_blockRow = set.locate(m_row).row + 1;
        m_view = view;
    }
    ++m_row;
    return view;
}

Dataset Dataset::forConcurrentReads() const
{
    Dataset copy = *this;
    // A set of blocks of its own keeps the texts alive and its lists still.
    if (copy.m_blockSet)
        copy.m_blockSet = std::make_shared<BlockSet>(*copy.m_blockSet);
    return copy;
}

void Dataset::prefetchAhead(RowIndex row) const
{
    const int r = row.value();
    const int count = rowCount();
    if (readsBlocks()) {
        // Rows in their first order lie one after another, which the processor foresees itself.
        const BlockSet &set = *m_blockSet;
        if (!set.picked)
            return;
        // Each step reads what the step before asked for: where the row's cells are listed,
        // where they end, then their characters.
        constexpr int listDistance = 24;
        constexpr int endsDistance = 16;
        constexpr int textDistance = 8;
        if (r + listDistance < count) {
            const BlockSet::Place place = set.locate(r + listDistance);
            place.rows->prefetchRowEnds(place.row);
        }
        if (r + endsDistance < count) {
            const BlockSet::Place place = set.locate(r + endsDistance);
            place.rows->prefetchCellEnds(place.row);
            // The columns kept beside the blocks lie by base: as scattered as the rows.
            for (const ColumnSource &source : set.mapped) {
                if (source.added)
                    source.added->prefetchPlace(place.base);
            }
        }
        if (r + textDistance < count) {
            const BlockSet::Place place = set.locate(r + textDistance);
            place.rows->prefetchText(place.row);
            for (const ColumnSource &source : set.mapped) {
                if (source.added)
                    source.added->prefetchText(place.base);
            }
        }
        return;
    }
    // The cell array of the row 16 ahead is asked for first, the cells of the row 8 ahead once
    // that array is there.
    constexpr int arrayDistance = 16;
    constexpr int cellDistance = 8;
    if (r + arrayDistance < count) {
        const QStringList &ahead = m_rows.at(r + arrayDistance);
        if (!ahead.isEmpty()) {
            const char *cells = reinterpret_cast<const char *>(&ahead.first());
            __builtin_prefetch(cells);
            __builtin_prefetch(cells + 64);
        }
    }
    if (r + cellDistance < count) {
        for (const QString &cell : m_rows.at(r + cellDistance))
            __builtin_prefetch(const_cast<QString &>(cell).data_ptr());
    }
}

void Dataset::appendTextRows(TextBlock rows)
{
    if (rows.rowCount() == 0)
        return;
    const int widest = rows.widestRow();
    if (readsBlocks() && !appendsToBlocks(widest))
        flatten();
    if (widest > m_columnCount)
        setColumnCount(widest);
    if (!readsBlocks() && !m_rows.isEmpty()) {
        // Rows of texts come first: these join them as texts.
        for (int r = 0; r < rows.rowCount(); ++r) {
            RowView view;
            view.m_width = m_columnCount;
            view.m_block = &rows;
            view.m_first = rows.firstCell(r);
            view.m_rowWidth = rows.width(r);
            view.m_direct = m_columnCount;
            view.m_count = std::min(view.m_rowWidth, m_columnCount);
            m_rows.append(pooledRow(view));
        }
        return;
    }
    addBlock(std::move(rows), widest);
}

bool Dataset::appendsToBlocks(int widest) const
{
    const BlockSet &set = *m_blockSet;
    if (set.plain())
        return true;
    // Read in their own places up to widest, the new rows' cells must show nowhere else.
    if (widest > set.direct)
        return false;
    for (const ColumnSource &source : set.mapped) {
        if (source.blockColumn >= 0 && source.blockColumn < widest)
            return false;
    }
    return true;
}

void Dataset::addBlock(TextBlock rows, int widest)
{
    const int count = rows.rowCount();
    if (!m_blockSet) {
        m_blockSet = std::make_shared<BlockSet>();
        m_blockSet->direct = 0;
    }
    BlockSet &set = ownBlockSet();
    const bool plain = set.plain();
    // Much spare capacity is not worth keeping for the life of the table.
    rows.trimSpare();
    const int firstRow = set.ends.empty() ? 0 : set.ends.back();
    set.blocks.push_back({std::make_shared<const TextBlock>(std::move(rows)), 0, count});
    set.ends.push_back(firstRow + count);
    if (set.picked) {
        for (int r = firstRow; r < firstRow + count; ++r)
            set.picks.push_back(r);
    }
    set.rowCount += count;
    set.blockWidth = std::max(set.blockWidth, widest);
    if (plain)
        set.direct = set.blockWidth;
    m_blockRowCount = set.rowCount;
}

void Dataset::dropFirstBlockRow()
{
    BlockSet &set = ownBlockSet();
    if (set.picked) {
        set.picks.erase(set.picks.begin());
    } else {
        BlockSet::Block &block = set.blocks.front();
        ++block.first;
        --block.count;
        if (block.count == 0) {
            set.blocks.erase(set.blocks.begin());
            set.ends.erase(set.ends.begin());
        }
        for (int &end : set.ends)
            --end;
    }
    m_blockRowCount = --set.rowCount;
    if (set.rowCount == 0)
        m_blockSet.reset();
}

void Dataset::flatten()
{
    if (!m_blockSet)
        return;
    std::shared_ptr<BlockSet> set = std::move(m_blockSet);
    m_blockSet.reset();
    m_blockRowCount = 0;
    // Blocks another copy shares stay as they are: its views read them.
    const bool alone = set.use_count() == 1;
    m_rows = rowsOfBlocks(*set, alone);
}

QList<QStringList> Dataset::rowsOfBlocks(BlockSet &set, bool release)
{
    // The texts are pooled per column as a reader's rows of texts are, and each block's text is
    // let go as soon as its rows are made, so that the two never both hold the table.
    QList<QStringList> rows;
    rows.reserve(set.rowCount);
    if (set.picked || !release) {
        // Picked rows come in any order: the blocks go only when every row is made.
        for (int r = 0; r < set.rowCount; ++r) {
            const auto [block, blockRow, base] = set.locate(r);
            rows.append(pooledRow(blockRowView(set, *block, blockRow, base)));
        }
    } else {
        // The blocks were mostly made on reader threads, whose heaps keep what is let go here
        // from the texts made on this one unless it is handed back now and then.
        constexpr qint64 returnEveryBytes = 8 << 20;
        qint64 released = 0;
        int base = 0;
        for (BlockSet::Block &block : set.blocks) {
            for (int r = block.first; r < block.first + block.count; ++r)
                rows.append(pooledRow(blockRowView(set, *block.rows, r, base++)));
            if (block.rows.use_count() == 1)
                released += block.rows->storedBytes();
            block.rows.reset();
            if (released >= returnEveryBytes) {
                Platform::returnFreedMemory();
                released = 0;
            }
        }
        if (released > 0)
            Platform::returnFreedMemory();
    }
    if (release) {
        set.picks = std::vector<int>();
        set.blocks.clear();
        set.ends.clear();
        set.mapped.clear();
    }
    return rows;
}

QStringList Dataset::pooledRow(const RowView &view)
{
    QStringList values;
    values.reserve(m_columnCount);
    for (int c = 0; c < m_columnCount; ++c)
        values.append(pooledCell(ColumnIndex(c), view.at(c)));
    return values;
}

void Dataset::selectRows(const std::vector<int> &rows)
{
    if (readsBlocks()) {
        BlockSet &set = ownBlockSet();
        std::vector<int> picks;
        picks.reserve(rows.size());
        for (const int r : rows) {
            Q_ASSERT(r >= 0 && r < set.rowCount);
            picks.push_back(set.picked ? set.picks[size_t(r)] : r);
        }
        set.picks = std::move(picks);
        set.picked = true;
        m_blockRowCount = set.rowCount = int(set.picks.size());
        if (set.rowCount == 0)
            m_blockSet.reset();
        return;
    }
    // Moved, not copied: a copy would touch every row's storage in the new, scattered order. A
    // repeated row is copied but where it is listed last.
    std::vector<std::uint8_t> uses(size_t(m_rows.size()), 0);
    for (const int r : rows) {
        Q_ASSERT(r >= 0 && r < m_rows.size());
        std::uint8_t &count = uses[size_t(r)];
        if (count < std::numeric_limits<std::uint8_t>::max())
            ++count;
    }
    QList<QStringList> selected;
    selected.reserve(int(rows.size()));
    std::vector<int> left;
    for (const int r : rows) {
        std::uint8_t &count = uses[size_t(r)];
        if (count == 1) {
            selected.append(QStringList());
            selected.last().swap(m_rows[r]);
            continue;
        }
        selected.append(m_rows.at(r));
        // Past the counter's range, the row is never moved.
        if (count < std::numeric_limits<std::uint8_t>::max())
            --count;
    }
    m_rows.swap(selected);
}

QStringList Dataset::rowValues(RowIndex r, const QList<ColumnIndex> &columns) const
{
    const RowView cells = rowTexts(r);
    QStringList values;
    values.reserve(columns.size());
    for (const ColumnIndex c : columns)
        values.append(cells.text(c.value()));
    return values;
}

std::vector<Dataset::ColumnSource> Dataset::columnSources() const
{
    std::vector<ColumnSource> sources(static_cast<size_t>(m_columnCount));
    if (!m_blockSet)
        return sources;
    const BlockSet &set = *m_blockSet;
    for (int c = 0; c < m_columnCount; ++c) {
        if (c < set.direct)
            sources[size_t(c)].blockColumn = c;
        else if (size_t(c - set.direct) < set.mapped.size())
            sources[size_t(c)] = set.mapped[size_t(c - set.direct)];
    }
    return sources;
}

void Dataset::setColumnSources(std::vector<ColumnSource> sources)
{
    BlockSet &set = ownBlockSet();
    size_t direct = 0;
    while (direct < sources.size() && sources[direct].blockColumn == int(direct))
        ++direct;
    size_t end = sources.size();
    while (end > direct && sources[end - 1].isEmpty())
        --end;
    set.direct = int(direct);
    set.mapped.assign(std::make_move_iterator(sources.begin() + std::ptrdiff_t(direct)),
                      std::make_move_iterator(sources.begin() + std::ptrdiff_t(end)));
}

void Dataset::setColumnSource(int c, ColumnSource source)
{
    BlockSet &set = ownBlockSet();
    if (c < set.direct) {
        // The columns from c on no longer all read the blocks' columns in their own places.
        std::vector<ColumnSource> moved(size_t(set.direct - c));
        for (int i = c; i < set.direct; ++i)
            moved[size_t(i - c)].blockColumn = i;
        set.mapped.insert(set.mapped.begin(), moved.begin(), moved.end());
        set.direct = c;
    }
    const size_t i = size_t(c - set.direct);
    if (i >= set.mapped.size()) {
        if (source.isEmpty())
            return;
        set.mapped.resize(i + 1);
    }
    set.mapped[i] = std::move(source);
    // The same layout setColumnSources makes: no column past the sources is listed empty.
    while (!set.mapped.empty() && set.mapped.back().isEmpty())
        set.mapped.pop_back();
}

namespace {

// A column kept as repeated texts numbers them in 16 bits, and is kept so only while each text
// stands for two rows or more; texts that prove mostly distinct past the first rows are not looked
// up to the end.
constexpr int rowsBeforeJudgingRepeats = 1024;

TextNumbers repeatedTextNumbers(int cells)
{
    const int most = std::min(cells / 2, int(std::numeric_limits<std::uint16_t>::max()) + 1);
    return TextNumbers({most, rowsBeforeJudgingRepeats});
}

// The numbered texts, each once, in their order.
TextBlock blockOfTexts(const TextNumbers &numbering)
{
    TextBlock texts;
    for (const QStringView text : numbering.texts())
        texts.appendCell(text);
    texts.trimSpare();
    return texts;
}

} // namespace

template<typename CellAt>
bool Dataset::ColumnCells::keepRepeatedTexts(int count, const CellAt &cellAt)
{
    TextNumbers numbering = repeatedTextNumbers(count);
    std::vector<std::uint16_t> numbered;
    numbered.reserve(size_t(count));
    // A text that is the one of the cell before, in the same place, is not looked up again: a
    // long value repeated down the column is read once.
    QStringView previous;
    for (int i = 0; i < count; ++i) {
        const QStringView text = cellAt(i);
        if (i > 0 && text.data() == previous.data() && text.size() == previous.size()) {
            numbered.push_back(numbered.back());
            continue;
        }
        previous = text;
        const int number = numbering.addCounted(text, i);
        if (number < 0)
            return false;
        numbered.push_back(std::uint16_t(number));
    }
    texts = blockOfTexts(numbering);
    textOfCell = std::move(numbered);
    return true;
}

void Dataset::ColumnCells::keepRepeats()
{
    if (keepsRepeats())
        return;
    const TextBlock &cells = texts;
    if (!keepRepeatedTexts(cells.cellCount(), [&](int i) { return cells.cell(i); }))
        texts.trimSpare();
}

bool Dataset::joinRepeatedTexts(ColumnCells &column, std::vector<ColumnCells> &parts, int partRows,
                                const std::vector<int> &rowAtBase) const
{
    const BlockSet &blocks = *m_blockSet;
    const int rows = rowCount();
    const int bases = blocks.baseCount();
    TextNumbers numbering = repeatedTextNumbers(bases);
    // The number of text, or -1 once the column proves to have too many texts.
    const auto numberOf
        = [&](QStringView text, int cellsSeen) { return numbering.addCounted(text, cellsSeen); };
    // One part of every row, in order, whose texts are each there once, numbers its cells as the
    // join would: a column of many keys is joined a cell per row only where it must be.
    if (!blocks.picked && parts.size() == 1 && parts.front().keepsRepeats()
        && parts.front().cellCount() == bases && partRows >= bases) {
        ColumnCells &whole = parts.front();
        int t = 0;
        for (; t < whole.texts.cellCount(); ++t) {
            if (numberOf(whole.texts.cell(t), bases) != t)
                break;
        }
        if (t == whole.texts.cellCount()) {
            column.texts = blockOfTexts(numbering);
            column.textOfCell = std::move(whole.textOfCell);
            column.characters = whole.characters;
            whole = ColumnCells();
            return true;
        }
        numbering.clear();
    }
    // Rows in their first order are numbered in order, without filling the numbers first.
    std::vector<std::uint16_t> textOfBase;
    if (blocks.picked)
        textOfBase.assign(size_t(bases), 0);
    else
        textOfBase.reserve(size_t(bases));
    const auto setNumber = [&](int r, int number) {
        if (blocks.picked)
            textOfBase[size_t(blocks.picks[size_t(r)])] = std::uint16_t(number);
        else
            textOfBase.push_back(std::uint16_t(number));
    };
    // Rows past the parts' cells and bases no row reads are empty.
    int empty = -1;
    const auto emptyNumber = [&](int cellsSeen) {
        if (empty < 0)
            empty = numberOf(QStringView(u"", 0), cellsSeen);
        return empty;
    };
    // Only the local numbers of a part's own texts are looked up; a part that kept no repeats is
    // looked up cell by cell.
    std::vector<std::uint16_t> joined;
    for (int first = 0; first < rows; first += partRows) {
        const size_t k = size_t(first / partRows);
        const int end = std::min(first + partRows, rows);
        const ColumnCells *part = k < parts.size() ? &parts[k] : nullptr;
        const int inPart = part ? std::min(end - first, part->cellCount()) : 0;
        if (part && part->keepsRepeats()) {
            joined.clear();
            for (int t = 0; t < part->texts.cellCount(); ++t) {
                const int number = numberOf(part->texts.cell(t), first + inPart);
                if (number < 0)
                    return false;
                joined.push_back(std::uint16_t(number));
            }
            const std::uint16_t *local = part->textOfCell.data();
            if (blocks.picked) {
                for (int i = 0; i < inPart; ++i)
                    setNumber(first + i, joined[local[i]]);
            } else {
                for (int i = 0; i < inPart; ++i)
                    textOfBase.push_back(joined[local[i]]);
            }
        } else {
            for (int i = 0; i < inPart; ++i) {
                const int number = numberOf(part->texts.cell(i), first + i);
                if (number < 0)
                    return false;
                setNumber(first + i, number);
            }
        }
        for (int r = first + inPart; r < end; ++r) {
            if (emptyNumber(r) < 0)
                return false;
            setNumber(r, empty);
        }
    }
    if (blocks.picked) {
        for (int base = 0; base < bases; ++base) {
            if (rowAtBase[size_t(base)] >= 0)
                continue;
            if (emptyNumber(rows) < 0)
                return false;
            textOfBase[size_t(base)] = std::uint16_t(empty);
        }
    }
    column.texts = blockOfTexts(numbering);
    column.textOfCell = std::move(textOfBase);
    return true;
}

namespace {

// A text as a cell to write: a null text is written as an empty one.
QStringView writtenView(const QString &text)
{
    return text.isNull() ? QStringView(u"", 0) : QStringView(text);
}

} // namespace

void Dataset::setColumnValues(ColumnIndex c, const QStringList &values)
{
    writeColumn(
        c, values.size(), [&](int r) { return writtenView(values.at(r)); },
        [&](int r) { return values.at(r); });
}

void Dataset::setColumnValues(ColumnIndex c, const QStringList &texts, const std::vector<int> &textOfRow)
{
    const auto textOf = [&](int r) -> const QString & {
        const int t = textOfRow[size_t(r)];
        return t < 0 ? sharedEmptyText() : texts.at(t);
    };
    writeColumn(
        c, int(textOfRow.size()), [&](int r) { return writtenView(textOf(r)); }, textOf);
}

void Dataset::setColumnCells(ColumnIndex c, const std::vector<QString> &cells)
{
    writeColumn(
        c, int(cells.size()), [&](int r) { return QStringView(cells[size_t(r)]); },
        [&](int r) { return cells[size_t(r)]; });
}

void Dataset::setColumnCells(ColumnIndex c, int count, const std::function<QStringView(int)> &cellAt,
                             const std::function<QString(int)> &takeCell)
{
    writeColumn(c, count, cellAt, takeCell);
}

void Dataset::setColumnParts(ColumnIndex c, std::vector<ColumnCells> parts, int partRows)
{
    if (!c.isValid() || c.value() >= m_columnCount)
        return;
    partRows = std::max(partRows, 1);
    const auto cellOfRow = [&](int r) { return AddedColumn::partCell(parts, partRows, r); };
    if (readsBlocks()) {
        if (writeBlockColumn(c, cellOfRow, &parts, partRows))
            return;
        flatten();
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        QStringList &cells = m_rows[r];
        if (c.value() >= cells.size())
            continue;
        const QStringView cell = cellOfRow(r);
        if (cells.at(c.value()) == cell)
            continue;
        QString text = cell.toString();
        internCell(c, text);
        cells[c.value()] = std::move(text);
    }
}

Dataset::JoinedParts Dataset::joinParts(std::vector<ColumnCells> parts, int partRows) const
{
    JoinedParts joined {std::move(parts), std::max(partRows, 1), nullptr};
    if (readsBlocks()) {
        joined.column
            = blockColumn([&](int r) { return AddedColumn::partCell(joined.parts, joined.partRows, r); },
                          &joined.parts, joined.partRows);
        // Joined, the parts are no longer read.
        if (joined.column)
            joined.parts = std::vector<ColumnCells>();
    }
    return joined;
}

void Dataset::setColumnParts(ColumnIndex c, JoinedParts joined)
{
    if (!joined.column) {
        setColumnParts(c, std::move(joined.parts), joined.partRows);
        return;
    }
    if (!c.isValid() || c.value() >= m_columnCount)
        return;
    setColumnSource(c.value(), ColumnSource {-1, std::move(joined.column)});
}

void Dataset::writeColumn(ColumnIndex c, int count, const std::function<QStringView(int)> &cellAt,
                          const std::function<QString(int)> &takeCell)
{
    if (!c.isValid() || c.value() >= m_columnCount)
        return;
    if (readsBlocks()) {
        // A row without a new text keeps its cell, read from the rows in order while they are
        // asked for in order.
        RowWalk rows(*this, RowIndex(0));
        int walked = 0;
        const auto cellOfRow = [&](int r) {
            const QStringView value = r < count ? cellAt(r) : QStringView();
            if (!value.isNull())
                return value;
            if (r != walked)
                rows = RowWalk(*this, RowIndex(r));
            walked = r + 1;
            return rows.next().at(c.value());
        };
        if (writeBlockColumn(c, cellOfRow, nullptr, 0))
            return;
        flatten();
    }
    count = qMin(count, m_rows.size());
    for (int r = 0; r < count; ++r) {
        if (cellAt(r).isNull())
            continue;
        QStringList &cells = m_rows[r];
        if (c.value() >= cells.size())
            continue;
        QString text = takeCell(r);
        internCell(c, text);
        cells[c.value()] = std::move(text);
    }
}

bool Dataset::writeBlockColumn(ColumnIndex c, const std::function<QStringView(int)> &cellOfRow,
                               std::vector<ColumnCells> *parts, int partRows)
{
    std::shared_ptr<AddedColumn> column = blockColumn(cellOfRow, parts, partRows);
    if (!column)
        return false;
    setColumnSource(c.value(), ColumnSource {-1, std::move(column)});
    return true;
}

std::shared_ptr<Dataset::AddedColumn> Dataset::blockColumn(const std::function<QStringView(int)> &cellOfRow,
                                                           std::vector<ColumnCells> *parts,
                                                           int partRows) const
{
    // Written in the rows' first order; a row left out by a selection keeps no text. Rows not
    // picked are at their bases.
    const BlockSet &blocks = *m_blockSet;
    const int bases = blocks.baseCount();
    std::vector<int> rowAtBase;
    if (blocks.picked) {
        rowAtBase.assign(size_t(bases), -1);
        for (int r = 0; r < rowCount(); ++r) {
            int &row = rowAtBase[size_t(blocks.picks[size_t(r)])];
            // A repeated row's copies may differ in this column: a cell per base cannot hold both.
            if (row >= 0)
                return nullptr;
            row = r;
        }
    }
    const auto cellAt = [&](int base) {
        const int r = blocks.picked ? rowAtBase[size_t(base)] : base;
        return r < 0 ? QStringView() : cellOfRow(r);
    };
    qsizetype length = 0;
    if (parts) {
        for (const ColumnCells &part : *parts)
            length += part.characters;
    } else {
        for (int base = 0; base < bases; ++base)
            length += cellAt(base).size();
    }
    // Long texts are kept as the caller made them, in rows: a copy into a block would hold each
    // twice at once, and a block counts its characters in an int.
    if (length > std::numeric_limits<int>::max()
        || (length > (qsizetype(1) << 24) && length / qMax(bases, 1) > 1024))
        return nullptr;
    auto column = std::make_shared<AddedColumn>();
    // Parts that kept their repeats cost the join a look-up for each of their texts, not for
    // each row.
    const bool repeated = parts ? joinRepeatedTexts(column->cells, *parts, partRows, rowAtBase)
                                : column->cells.keepRepeatedTexts(bases, cellAt);
    if (repeated) {
        column->viewTexts();
    } else {
        if (parts && !blocks.picked) {
            column->parts = std::move(*parts);
            column->partBases = partRows;
        } else {
            column->cells.texts.reserve(int(length), size_t(bases), 0);
            for (int base = 0; base < bases; ++base)
                column->cells.texts.appendCell(cellAt(base));
        }
    }
    return column;
}

void Dataset::AddedColumn::viewTexts()
{
    // Views of more texts than the cache holds would be looked up as slowly as the block.
    constexpr int mostViewed = 4096;
    const int count = cells.texts.cellCount();
    if (!cells.keepsRepeats() || count > mostViewed)
        return;
    textViews.reserve(size_t(count));
    for (int t = 0; t < count; ++t)
        textViews.push_back(cells.texts.cell(t));
}

const Dataset::ColumnCells *Dataset::AddedColumn::cellsOf(int base, int &index) const
{
    if (parts.empty()) {
        index = base;
        return &cells;
    }
    const size_t part = size_t(base / partBases);
    if (part >= parts.size())
        return nullptr;
    index = base - int(part) * partBases;
    return &parts[part];
}

void Dataset::AddedColumn::prefetchPlace(int base) const
{
    int i = 0;
    const ColumnCells *column = cellsOf(base, i);
    if (!column)
        return;
    if (column->keepsRepeats()) {
        if (size_t(i) < column->textOfCell.size())
            __builtin_prefetch(column->textOfCell.data() + i);
    } else if (i < column->texts.cellCount()) {
        column->texts.prefetchCellEnd(i);
    }
}

void Dataset::AddedColumn::prefetchText(int base) const
{
    // A few texts repeated stay in the cache once read.
    int i = 0;
    const ColumnCells *column = cellsOf(base, i);
    if (column && !column->keepsRepeats() && i < column->texts.cellCount())
        column->texts.prefetchCellText(i);
}

bool Dataset::isRowEmpty(RowIndex r) const
{
    const RowView texts = rowTexts(r);
    for (int c = 0; c < texts.size(); ++c) {
        if (!texts.at(c).isEmpty())
            return false;
    }
    return true;
}

bool isAllEmpty(const QStringList &values)
{
    for (const QString &value : values) {
        if (!value.isEmpty())
            return false;
    }
    return true;
}

void Dataset::appendRow(QStringList values, bool fit)
{
    if (fit) {
        fitToWidth(values, m_columnCount);
    } else if (values.size() != m_columnCount && (hasRows() || m_columnCount > 0)) {
        // Only a dataset without rows and without a column count takes any width.
        return;
    }
    QStringList placed;
    if (readsBlocks() && !m_blockSet->plain() && cellsInBlockPlaces(values, placed)) {
        int length = 0;
        for (const QString &cell : qAsConst(placed))
            length += int(cell.size());
        TextBlock row;
        row.reserve(length, size_t(placed.size()), 1);
        for (const QString &cell : qAsConst(placed))
            row.appendCell(cell);
        row.endRow();
        addBlock(std::move(row), int(placed.size()));
        return;
    }
    if (readsBlocks() && m_blockSet->plain()) {
        // A block of its own keeps the rest in blocks; its empty cells at the end are left out,
        // so that it reaches no column kept beside the blocks unless it has a value there.
        int width = int(values.size());
        while (width > 0 && values.at(width - 1).isEmpty())
            --width;
        // Sized exactly, so that nothing is trimmed or copied once it joins the blocks.
        int length = 0;
        for (int c = 0; c < width; ++c)
            length += int(values.at(c).size());
        TextBlock row;
        row.reserve(length, size_t(width), 1);
        for (int c = 0; c < width; ++c)
            row.appendCell(values.at(c));
        row.endRow();
        appendTextRows(std::move(row));
        return;
    }
    flatten();
    internRow(values);
    m_rows.append(std::move(values));
}

bool Dataset::cellsInBlockPlaces(const QStringList &values, QStringList &cells) const
{
    // Each cell goes to the blocks' column its column reads; a column that reads no block
    // column can only be empty, and two that read the same one must agree.
    const std::vector<ColumnSource> sources = columnSources();
    std::vector<bool> placed;
    cells.clear();
    for (int c = 0; c < values.size() && size_t(c) < sources.size(); ++c) {
        const QString &value = values.at(c);
        const int j = sources[size_t(c)].blockColumn;
        if (j < 0) {
            if (!value.isEmpty())
                return false;
            continue;
        }
        if (size_t(j) >= placed.size())
            placed.resize(size_t(j) + 1, false);
        while (cells.size() <= j)
            cells.append(sharedEmptyText());
        if (placed[size_t(j)] && cells.at(j) != value)
            return false;
        placed[size_t(j)] = true;
        cells[j] = value;
    }
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return true;
}

void Dataset::prependRow(QStringList values, bool fit)
{
    flatten();
    if (fit)
        fitToWidth(values, m_columnCount);
    else if (values.size() != m_columnCount)
        return;
    internRow(values);
    m_rows.prepend(std::move(values));
}

void Dataset::removeRow(RowIndex r)
{
    flatten();
    if (r.isValid() && r.value() < m_rows.size())
        m_rows.removeAt(r.value());
}

int Dataset::removeEmptyRows()
{
    flatten();
    // One pass: removing rows one by one moves the rows after each, quadratic on a large table.
    const auto kept = std::remove_if(m_rows.begin(), m_rows.end(),
                                     [](const QStringList &cells) { return isAllEmpty(cells); });
    const int removed = int(m_rows.end() - kept);
    m_rows.erase(kept, m_rows.end());
    return removed;
}

void Dataset::setRowCount(int n)
{
    flatten();
    if (m_columnCount <= 0)
        return;
    n = qMax(n, 0);
    if (m_rows.size() > n) {
        m_rows.erase(m_rows.begin() + n, m_rows.end());
        return;
    }
    // The new rows share one list until a cell of one of them is written.
    const QStringList emptyRow = emptyTexts(m_columnCount);
    m_rows.reserve(n);
    while (m_rows.size() < n)
        m_rows.append(emptyRow);
}

void Dataset::appendColumn()
{
    // A column past the layout of the blocks reads as empty.
    ++m_columnCount;
    m_columnIds.append(ColumnId::null());
    m_columnIdsChanged = true;
    for (QStringList &cells : m_rows)
        cells.append(sharedEmptyText());
    if (m_hasHeader)
        m_header.append(sharedEmptyText());
}

void Dataset::prependColumn()
{
    if (readsBlocks()) {
        std::vector<ColumnSource> sources = columnSources();
        sources.insert(sources.begin(), ColumnSource());
        setColumnSources(std::move(sources));
    }
    ++m_columnCount;
    m_columnIds.prepend(ColumnId::null());
    m_columnIdsChanged = true;
    for (QStringList &cells : m_rows)
        cells.prepend(sharedEmptyText());
    if (m_hasHeader)
        m_header.prepend(sharedEmptyText());
    // Keep each pool with its column.
    if (!m_cellPools.isEmpty())
        m_cellPools.prepend(CellPool());
}

void Dataset::removeColumn(ColumnIndex c)
{
    if (!c.isValid() || c.value() >= m_columnCount)
        return;
    // Rows drop the cell in place: callers remove columns one by one from wide tables, where
    // rebuilding every row for each column would grow with the square of the width.
    if (!readsBlocks() && m_columnCount > 1) {
        const int i = c.value();
        if (i < m_columnIds.size())
            m_columnIds.removeAt(i);
        m_columnIdsChanged = true;
        for (QStringList &cells : m_rows) {
            if (i < cells.size())
                cells.removeAt(i);
        }
        if (i < m_cellPools.size())
            m_cellPools.removeAt(i);
        if (m_hasHeader && i < m_header.size())
            m_header.removeAt(i);
        --m_columnCount;
        return;
    }
    QList<ColumnIndex> kept;
    kept.reserve(m_columnCount - 1);
    for (int i = 0; i < m_columnCount; ++i) {
        if (i != c.value())
            kept.append(ColumnIndex(i));
    }
    selectColumns(kept);
}

void Dataset::selectColumns(const QList<ColumnIndex> &columns)
{
    QVector<int> kept;
    kept.reserve(columns.size());
    for (const ColumnIndex c : columns) {
        if (c.isValid() && c.value() < m_columnCount)
            kept.append(c.value());
    }
    if (kept.isEmpty()) {
        clear();
        return;
    }
    QList<ColumnId> ids;
    QStringList header;
    QVector<CellPool> pools;
    for (const int i : qAsConst(kept)) {
        ids.append(m_columnIds.value(i, ColumnId::null()));
        if (m_hasHeader && i < m_header.size())
            header.append(m_header.at(i));
        if (!m_cellPools.isEmpty())
            pools.append(i < m_cellPools.size() ? m_cellPools.at(i) : CellPool());
    }
    if (readsBlocks()) {
        const std::vector<ColumnSource> sources = columnSources();
        std::vector<ColumnSource> selected;
        selected.reserve(size_t(kept.size()));
        for (const int i : qAsConst(kept))
            selected.push_back(sources[size_t(i)]);
        m_columnCount = kept.size();
        setColumnSources(std::move(selected));
    } else {
        // A list shared by many rows is rebuilt once and the result shared again, instead of
        // every row taking a copy of its own.
        const auto select = [&](const QStringList &cells) {
            QStringList values;
            values.reserve(kept.size());
            for (const int i : qAsConst(kept))
                values.append(i < cells.size() ? cells.at(i) : sharedEmptyText());
            return values;
        };
        QStringList sharedBefore;
        QStringList sharedAfter;
        for (QStringList &cells : m_rows) {
            if (!cells.isDetached() && cells.isSharedWith(sharedBefore)) {
                cells = sharedAfter;
                continue;
            }
            const bool shared = !cells.isDetached();
            if (shared)
                sharedBefore = cells;
            cells = select(cells);
            if (shared)
                sharedAfter = cells;
        }
        m_columnCount = kept.size();
    }
    m_columnIds = ids;
    m_columnIdsChanged = true;
    if (m_hasHeader)
        m_header = header;
    m_cellPools = pools;
}

void Dataset::setColumnCount(int n)
{
    if (n < 0)
        return;
    if (n == 0) {
        clear();
        return;
    }
    // Cells of the blocks beyond a narrower table must not show again in its new columns.
    if (readsBlocks() && n < m_columnCount) {
        std::vector<ColumnSource> sources = columnSources();
        sources.resize(size_t(n));
        setColumnSources(std::move(sources));
    }
    while (m_columnIds.size() < n)
        m_columnIds.append(ColumnId::null());
    while (m_columnIds.size() > n)
        m_columnIds.removeLast();
    m_columnIdsChanged = true;
    if (m_hasHeader) {
        // New names are the 0-based position, as documents of older versions expect.
        while (m_header.size() < n)
            m_header.append(QString::number(m_header.size()));
        while (m_header.size() > n)
            m_header.removeLast();
    }
    for (QStringList &cells : m_rows) {
        if (cells.size() != n)
            fitToWidth(cells, n);
    }
    m_columnCount = n;
}

void Dataset::resize(int rowCount, int columnCount)
{
    flatten();
    if (columnCount < 0)
        return;
    if (columnCount == 0) {
        clear();
        return;
    }
    rowCount = qMax(rowCount, 0);
    if (m_rows.size() > rowCount) {
        m_rows.erase(m_rows.begin() + rowCount, m_rows.end());
    } else if (m_rows.size() < rowCount) {
        const QStringList emptyRow = emptyTexts(columnCount);
        m_rows.reserve(rowCount);
        while (m_rows.size() < rowCount)
            m_rows.append(emptyRow);
    }
    setColumnCount(columnCount);
}

QList<ColumnIndex> Dataset::emptyColumns() const
{
    QVector<bool> used(m_columnCount, false);
    int unused = m_columnCount;
    if (m_blockSet) {
        RowWalk walk(*this, RowIndex(0));
        for (int r = 0; r < rowCount() && unused > 0; ++r) {
            const RowView texts = walk.next();
            for (int c = 0, end = texts.storedWidth(); c < end; ++c) {
                if (!used.at(c) && !texts.at(c).isEmpty()) {
                    used[c] = true;
                    --unused;
                }
            }
        }
    }
    const QStringList *previous = nullptr;
    for (const QStringList &cells : m_rows) {
        if (unused == 0)
            break;
        // Rows made empty together share one list (see resize): look at it once, so that a few
        // stored cells far apart cost what they hold, not rows times columns.
        if (previous && cells.isSharedWith(*previous))
            continue;
        previous = &cells;
        const int count = std::min(int(cells.size()), m_columnCount);
        for (int c = 0; c < count; ++c) {
            if (!used.at(c) && !cells.at(c).isEmpty()) {
                used[c] = true;
                --unused;
            }
        }
    }
    QList<ColumnIndex> columns;
    columns.reserve(unused);
    for (int c = m_columnCount - 1; c >= 0; --c) {
        if (!used.at(c))
            columns.append(ColumnIndex(c));
    }
    return columns;
}

int Dataset::removeEmptyColumns()
{
    const QList<ColumnIndex> columns = emptyColumns();
    if (columns.isEmpty())
        return 0;
    QVector<bool> marked(m_columnCount, false);
    for (const ColumnIndex c : columns)
        marked[c.value()] = true;
    QList<ColumnIndex> kept;
    for (int c = 0; c < m_columnCount; ++c) {
        if (!marked.at(c))
            kept.append(ColumnIndex(c));
    }
    // Each row is rebuilt once, not once per removed column.
    selectColumns(kept);
    return columns.size();
}

QStringList Dataset::headers() const
{
    QStringList names;
    if (m_hasHeader) {
        names = m_header;
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).isEmpty())
                names[i] = QString::number(i + 1);
        }
    } else {
        names.reserve(m_columnCount);
        for (int i = 0; i < m_columnCount; ++i)
            names.append(QString::number(i + 1));
    }
    return names;
}

QString Dataset::columnName(ColumnIndex c) const
{
    if (m_hasHeader && c.isValid() && c.value() < m_header.size() && !m_header.at(c.value()).isEmpty())
        return m_header.at(c.value());
    return QString::number(c.value() + 1);
}

void Dataset::setHeader(QStringList names)
{
    // Names are not pooled with the cells: a column has one, and pools for the names of a table of a
    // million columns would take hundreds of MB.
    for (QString &name : names)
        compactWithoutPool(name);
    m_hasHeader = !names.isEmpty();
    m_header = std::move(names);
}

void Dataset::setColumnName(ColumnIndex c, QString name)
{
    if (m_header.isEmpty()) {
        // Start from the numbered names, also when the flag is already set without names.
        QStringList names;
        names.reserve(m_columnCount);
        for (int i = 0; i < m_columnCount; ++i)
            names.append(QString::number(i + 1));
        if (c.isValid() && c.value() < names.size())
            names[c.value()] = std::move(name);
        for (QString &text : names)
            compactWithoutPool(text);
        m_header = std::move(names);
    } else if (c.isValid() && c.value() < m_header.size()) {
        compactWithoutPool(name);
        m_header[c.value()] = std::move(name);
    }
    m_hasHeader = true;
}

void Dataset::setHasHeader(bool on)
{
    if (on == m_hasHeader)
        return;
    if (!on) {
        if (!m_header.isEmpty()) {
            QStringList names = std::move(m_header);
            // The header may have been stored with another width; as a row it must fit.
            if (m_columnCount > 0)
                fitToWidth(names, m_columnCount);
            flatten();
            m_rows.prepend(std::move(names));
        }
        m_header = QStringList();
        m_hasHeader = false;
        return;
    }
    // Columns kept beside the blocks are counted from the blocks' first row.
    const auto addsColumns = [this] {
        for (const ColumnSource &source : m_blockSet->mapped) {
            if (source.added)
                return true;
        }
        return false;
    };
    if (readsBlocks() && !addsColumns()) {
        const auto [block, blockRow, base] = m_blockSet->locate(0);
        // Not pooled, as setHeader does not pool them.
        const RowView names = blockRowView(*m_blockSet, *block, blockRow, base);
        m_header = QStringList();
        m_header.reserve(m_columnCount);
        for (int c = 0; c < m_columnCount; ++c)
            m_header.append(names.at(c).isEmpty() ? sharedEmptyText() : names.at(c).toString());
        dropFirstBlockRow();
    } else {
        flatten();
        if (!m_rows.isEmpty())
            m_header = m_rows.takeFirst();
    }
    m_hasHeader = true;
}

void Dataset::setColumnIds(const QList<ColumnId> &ids)
{
    m_columnIds = ids;
    m_columnIdsChanged = true;
}

ColumnId Dataset::columnId(ColumnIndex c) const
{
    if (!c.isValid() || c.value() >= m_columnCount || c.value() >= m_columnIds.size())
        return ColumnId::null();
    return m_columnIds.at(c.value());
}

void Dataset::setColumnId(ColumnIndex c, ColumnId id)
{
    if (c.isValid() && c.value() < m_columnIds.size())
        m_columnIds[c.value()] = id;
    m_columnIdsChanged = true;
}

ColumnIndex Dataset::columnIndex(ColumnId id) const
{
    if (m_columnIdsChanged)
        rebuildIndexById();
    if (id.isNull())
        return ColumnIndex::invalid();
    return m_indexById.value(id, ColumnIndex::invalid());
}

void Dataset::rebuildIndexById() const
{
    m_indexById.clear();
    m_indexById.reserve(m_columnIds.size());
    for (int c = 0; c < m_columnIds.size(); ++c)
        m_indexById.insert(m_columnIds.at(c), ColumnIndex(c));
    m_columnIdsChanged = false;
}

void Dataset::assignNewColumnIds(int nodeId)
{
    uint serial = 1;
    for (ColumnId &id : m_columnIds) {
        if (id.isNull())
            id = ColumnId(nodeId, serial++);
    }
    m_columnIdsChanged = true;
}

void Dataset::clearDuplicateColumnIds()
{
    QSet<ColumnId> seen;
    QList<ColumnId> ids = m_columnIds;
    bool replaced = false;
    for (ColumnId &id : ids) {
        if (id.isNull())
            continue;
        if (seen.contains(id)) {
            id = ColumnId::null();
            replaced = true;
        } else {
            seen.insert(id);
        }
    }
    if (replaced) {
        m_columnIds = ids;
        m_columnIdsChanged = true;
    }
}

bool Dataset::containsText(const QString &text, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return true;
    for (int r = 0; r < rowCount(); ++r) {
        if (rowContains(RowIndex(r), text, cs))
            return true;
    }
    return false;
}

bool Dataset::rowContains(RowIndex r, const QString &text, Qt::CaseSensitivity cs) const
{
    if (text.isEmpty())
        return true;
    const RowView cells = rowTexts(r);
    for (int c = 0; c < cells.size(); ++c) {
        if (cells.at(c).contains(text, cs))
            return true;
    }
    return false;
}

bool Dataset::nextCell(RowIndex &r, ColumnIndex &c) const
{
    if (isEmpty())
        return false;
    if (c.value() < m_columnCount - 1) {
        c = c.next();
        return true;
    }
    if (r.value() < rowCount() - 1) {
        r = r.next();
        c = ColumnIndex(0);
        return true;
    }
    return false;
}

bool Dataset::previousCell(RowIndex &r, ColumnIndex &c) const
{
    if (isEmpty())
        return false;
    if (c.value() > 0) {
        c = c.previous();
        return true;
    }
    if (r.value() > 0) {
        r = r.previous();
        c = lastColumn();
        return true;
    }
    return false;
}

Dataset::CellPool *Dataset::openCellPool(ColumnIndex c)
{
    if (RunContext::current().optimizeFor == OptimizeFor::MaximumSpeed)
        return nullptr;
    Q_ASSERT(c.isValid());
    if (!c.isValid())
        return nullptr;
    if (c.value() >= m_cellPools.size())
        m_cellPools.resize(c.value() + 1);
    return &m_cellPools[c.value()];
}

void Dataset::countPooledValue(CellPool &pool)
{
    if (++pool.offered < poolWindow)
        return;
    const int added = pool.texts.size() - pool.sizeAtWindowStart;
    if (pool.texts.size() >= poolSizeBeforeClosing && added * 10 > poolWindow * 9) {
        pool.closed = true;
        pool.texts.clear();
    }
    pool.offered = 0;
    pool.sizeAtWindowStart = pool.texts.size();
}

void Dataset::internCell(ColumnIndex c, QString &value)
{
    CellPool *pool = openCellPool(c);
    if (!pool)
        return;
    if (pool->closed) {
        compactWithoutPool(value);
        return;
    }
    if (value.isEmpty()) {
        value = sharedEmptyText();
        return;
    }
    value = pool->texts.insert(std::move(value));
    countPooledValue(*pool);
}

QString Dataset::pooledCell(ColumnIndex c, QStringView text)
{
    CellPool *pool = openCellPool(c);
    if (pool && text.isEmpty())
        return sharedEmptyText();
    if (!pool || pool->closed)
        return text.toString();
    const QString pooled = pool->texts.insert(text);
    countPooledValue(*pool);
    return pooled;
}

void Dataset::internRow(QStringList &values)
{
    if (RunContext::current().optimizeFor == OptimizeFor::MaximumSpeed)
        return;
    if (values.size() > m_cellPools.size())
        m_cellPools.resize(values.size());
    for (int i = 0; i < values.size(); ++i)
        internCell(ColumnIndex(i), values[i]);
}

void Dataset::clearCellPools()
{
    m_cellPools = QVector<CellPool>();
}

bool Dataset::appendSharedRows(const Dataset &other, const std::vector<int> &columns)
{
    if (!other.readsBlocks() || !m_rows.isEmpty())
        return false;
    const std::vector<ColumnSource> theirs = other.columnSources();
    std::vector<ColumnSource> wanted(static_cast<size_t>(m_columnCount));
    for (size_t k = 0; k < wanted.size() && k < columns.size(); ++k) {
        const int c = columns[k];
        if (c >= 0 && size_t(c) < theirs.size())
            wanted[k] = theirs[size_t(c)];
    }
    if (!readsBlocks()) {
        // Nothing here yet: other's blocks become this table's, read through the mapping.
        m_blockSet = other.m_blockSet;
        m_blockRowCount = other.m_blockRowCount;
        setColumnSources(std::move(wanted));
        return true;
    }
    // Cells kept beside the blocks are kept by base, and each set numbers its bases from 0.
    const std::vector<ColumnSource> mine = columnSources();
    for (size_t k = 0; k < mine.size(); ++k) {
        if (mine[k].added || wanted[k].added || mine[k].blockColumn != wanted[k].blockColumn)
            return false;
    }
    const BlockSet &added = *other.m_blockSet;
    BlockSet &set = ownBlockSet();
    const int offset = set.baseCount();
    if (set.picked || added.picked) {
        if (!set.picked) {
            set.picks.resize(size_t(set.rowCount));
            std::iota(set.picks.begin(), set.picks.end(), 0);
            set.picked = true;
        }
        set.picks.reserve(set.picks.size() + size_t(added.rowCount));
        for (int r = 0; r < added.rowCount; ++r)
            set.picks.push_back(offset + (added.picked ? added.picks[size_t(r)] : r));
    }
    for (size_t b = 0; b < added.blocks.size(); ++b) {
        set.blocks.push_back(added.blocks[b]);
        set.ends.push_back(offset + added.ends[b]);
    }
    set.rowCount += added.rowCount;
    set.blockWidth = std::max(set.blockWidth, added.blockWidth);
    m_blockRowCount = set.rowCount;
    return true;
}

bool Dataset::cellRunsAsRows(qint64 period, const std::vector<int> &offsets, int width, Dataset &result,
                             const std::function<void(int)> &atRow) const
{
    if (!readsBlocks() || m_columnCount == 0 || period <= 0 || offsets.empty() || offsets.front() != 0
        || offsets.back() >= period)
        return false;
    const BlockSet &set = *m_blockSet;
    const qint64 columns = m_columnCount;
    if (set.picked || !set.plain() || set.blockWidth > m_columnCount)
        return false;
    qint64 widest = period - offsets.back();
    for (size_t j = 1; j < offsets.size(); ++j)
        widest = std::max<qint64>(widest, offsets[j] - offsets[j - 1]);
    if (widest > width)
        return false;
    // Where every row's start is a cut, no run spans rows, and a run of a short row reads the cells
    // it has; else a run spanning rows reads one after another only the cells of whole rows.
    if (columns % period != 0) {
        for (size_t b = 0; b < set.blocks.size(); ++b) {
            const BlockSet::Block &block = set.blocks[b];
            for (int r = block.first; r < block.first + block.count; ++r) {
                if (block.rows->width(r) != columns)
                    return false;
            }
        }
    }

    const qint64 total = qint64(set.rowCount) * columns;
    // The cut after position p.
    const auto cutAfter = [&](qint64 p) {
        const qint64 k = p / period;
        const auto next = std::upper_bound(offsets.begin(), offsets.end(), int(p - k * period));
        const qint64 cut = next == offsets.end() ? (k + 1) * period : k * period + *next;
        return std::min(cut, total);
    };

    auto runs = std::make_shared<BlockSet>();
    const auto addRows = [&](std::shared_ptr<const TextBlock> rows, int first, int count) {
        runs->blocks.push_back({std::move(rows), first, count});
        runs->rowCount += count;
        runs->ends.push_back(runs->rowCount);
    };
    qint64 runStart = 0;
    qint64 runEnd = cutAfter(0);
    int baseStart = 0;
    for (size_t b = 0; b < set.blocks.size(); ++b) {
        const BlockSet::Block &block = set.blocks[b];
        if (block.count == 0)
            continue;
        if (atRow)
            atRow(baseStart);
        const TextBlock &rows = *block.rows;
        const qint64 start = qint64(baseStart) * columns;
        const qint64 end = start + qint64(block.count) * columns;
        // Where the cell at position p (start <= p <= end) lies in the block.
        const auto cellAt = [&](qint64 p) {
            if (p == end)
                return rows.endCell(block.first + block.count - 1);
            const int row = block.first + int((p - start) / columns);
            return rows.firstCell(row) + int(std::min<qint64>((p - start) % columns, rows.width(row)));
        };
        baseStart += block.count;
        if (runEnd > end && runStart < start) {
            // Every cell of the block is in a run copied whole where it started.
            continue;
        }
        std::vector<int> rowEnds;
        // The cells before the first run that starts here are in no row of the result.
        if (runStart < start) {
            runStart = runEnd;
            runEnd = cutAfter(runStart);
        }
        const int lead = cellAt(runStart);
        if (lead > 0)
            rowEnds.push_back(lead);
        const int firstRow = int(rowEnds.size());
        for (; runStart < total && runEnd <= end; runEnd = cutAfter(runStart)) {
            rowEnds.push_back(cellAt(runEnd));
            runStart = runEnd;
        }
        const int count = int(rowEnds.size()) - firstRow;
        if (count > 0)
            addRows(std::make_shared<const TextBlock>(rows.withRowEnds(std::move(rowEnds))), firstRow, count);
        if (runStart < end) {
            // A run that goes on into the blocks after is copied, the one row that does not lie in
            // one block.
            TextBlock copied;
            qint64 viewRow = -1;
            RowView view;
            for (qint64 p = runStart; p < runEnd; ++p) {
                if (p / columns != viewRow) {
                    viewRow = p / columns;
                    view = rowTexts(RowIndex(int(viewRow)));
                }
                copied.appendCell(view.at(int(p % columns)));
            }
            copied.endRow();
            copied.trimSpare();
            addRows(std::make_shared<const TextBlock>(std::move(copied)), 0, 1);
        }
    }
    runs->blockWidth = int(widest);
    runs->direct = runs->blockWidth;
    result = Dataset();
    result.setColumnCount(width);
    result.m_blockRowCount = runs->rowCount;
    if (runs->rowCount > 0)
        result.m_blockSet = std::move(runs);
    return true;
}
