// Cells written as delimited text and read back are the cells written. The bytes give the
// cells: U+001E ends a row, U+001F a cell; short rows are padded with empty cells.

#include "core/dataset.h"
#include "fakeinputcontext.h"
#include "formats/output/textwriters.h"
#include "fuzzsupport.h"
#include "sanitizeroptions.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

// Splitting gives at least one piece even for empty text, so the result has at least one row and
// one cell, and the caller may use first(). For example, "a", U+001F, "b", U+001E, "c" becomes [a,
// b] and [c, empty]. Invalid UTF-8 is replaced during decoding, before the cells are written, so
// it cannot cause a difference later.
QList<QStringList> cellsOf(const uint8_t *data, size_t size)
{
    QList<QStringList> rows;
    int width = 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    for (const QString &line : text.split(QChar(0x1E))) {
        rows.append(line.split(QChar(0x1F)));
        width = std::max(width, int(rows.last().size()));
    }
    for (QStringList &row : rows) {
        while (row.size() < width)
            row.append(QString());
    }
    return rows;
}

// The brackets make empty cells and spaces at the edges visible in a failure report: a row of "a"
// and an empty cell prints as [a]|[].
QString rowsText(const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines.append(QLatin1Char('[') + row.join(QStringLiteral("]|[")) + QLatin1Char(']'));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QStringList> cells = cellsOf(data, size);
    Dataset written;
    written.setColumnCount(cells.first().size());
    for (const QStringList &row : cells)
        written.appendRow(row, false);

    // Called with no bytes, this only creates an empty file and gives its path; the block below
    // fills it.
    const QString path = writeFuzzFile(nullptr, 0, QStringLiteral("csv"));
    {
        // The stream is destroyed before the file, so its buffer is flushed while the file is
        // still open, and both are gone before the reader opens the path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        QTextStream stream(&file);
        const WriteResult result
            = writeDelimited(stream, written, false, QStringLiteral("UTF-8"), Delimiter::Comma, QChar(),
                             OutputQuoting::AsNeeded, LineEnding::Automatic, false, nullptr, nullptr);
        if (!result)
            std::abort();
    }

    InputOptions options = rawInputOptions();
    InputSource source;
    source.fileType = FileType::DelimitedText;
    source.delimiter = Delimiter::Comma;
    source.path = path;
    FakeInputContext node;
    node.read(options, source);

    QList<QStringList> read;
    for (RowIndex r(0); r.value() < node.dataset().rowCount(); r = r.next())
        read.append(node.dataset().row(r));
    // QString compares null and empty as equal, so the padding cells match empty cells read back.
    if (read != cells) {
        std::fprintf(stderr, "written:\n%s\nread back:\n%s\n", qPrintable(rowsText(cells)),
                     qPrintable(rowsText(read)));
        std::abort();
    }
    return 0;
}
