/*
 * Writes each table row as a vCard 3.0 card through WriterFrame. The property names are settled
 * once by writerKeyNames; each row then writes a begin line, a version line, one line per name
 * with its value, and an end line. Rows may run on worker threads, so the row function only reads
 * what it captures.
 */
#include "vcardwriter.h"

#include "core/dataset.h"

namespace {

// The trimmed value with each line break (CR LF, CR or LF) as one space: a carriage
// return left in would end the property line for a reader.
void writeVCardValue(TextSink &out, QStringView value)
{
    const QStringView text = value.trimmed();
    int start = 0;
    const int size = int(text.size());
    for (int i = 0; i < size; ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char(':') && ch != QLatin1Char('\r') && ch != QLatin1Char('\n'))
            continue;
        // Text is copied in stretches: start marks the first character not yet written, and each
        // special character first sends out what lies before it.
        out << text.mid(start, i - start);
        if (ch == QLatin1Char(':')) {
            out << QLatin1String("\\:");
        } else {
            out << QLatin1Char(' ');
            // Skipping the line feed of a pair makes CR LF one space: a, CR, LF, b gives a, one
            // space, b.
            if (ch == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        }
        start = i + 1;
    }
    out << text.mid(start);
}

} // namespace

WriteResult writeVCard(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                       LineEnding lineEnding, ProgressSink *node)
{
    WriterFrame frame(stream, node);
    if (!frame.begin(encoding, bom, lineEnding))
        return frame.result();
    const QString &lineEnd = frame.lineEnd();
    const QStringList keys = writerKeyNames(dataset);
    const int rowCount = dataset.rowCount();
    if (rowCount == 0)
        frame.writeMarkAlone();
    const bool written = frame.writeRows(
        dataset, rowCount, nullptr, [&](const Dataset &table, RowIndex row, int, TextSink &sink, RowRun &) {
            sink << QLatin1String("BEGIN:VCARD") << lineEnd << QLatin1String("VERSION:3.0") << lineEnd;
            const Dataset::RowView values = table.rowTexts(row);
            for (int c = 0; c < keys.size(); ++c) {
                sink << keys.at(c) << QLatin1Char(':');
                writeVCardValue(sink, values.at(c));
                sink << lineEnd;
            }
            sink << QLatin1String("END:VCARD") << lineEnd;
        });
    if (!written)
        return frame.result();
    return frame.finish();
}
