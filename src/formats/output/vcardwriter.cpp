#include "vcardwriter.h"

#include "core/dataset.h"

#include <QTextStream>

namespace {

// The trimmed value with each line break (CR LF, CR or LF) as one space: a carriage
// return left in would end the property line for a reader.
void writeVCardValue(QTextStream &stream, const QString &value)
{
    const QStringView text = QStringView(value).trimmed();
    int start = 0;
    const int size = int(text.size());
    for (int i = 0; i < size; ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char(':') && ch != QLatin1Char('\r') && ch != QLatin1Char('\n'))
            continue;
        stream << text.mid(start, i - start);
        if (ch == QLatin1Char(':')) {
            stream << QLatin1String("\\:");
        } else {
            stream << QLatin1Char(' ');
            if (ch == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        }
        start = i + 1;
    }
    stream << text.mid(start);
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
    for (int r = 0; r < rowCount; ++r) {
        if (!frame.beforeRow(r, rowCount))
            return frame.result();
        stream << QLatin1String("BEGIN:VCARD") << lineEnd << QLatin1String("VERSION:3.0") << lineEnd;
        const QStringList &values = dataset.row(RowIndex(r));
        for (int c = 0; c < keys.size(); ++c) {
            stream << keys.at(c) << QLatin1Char(':');
            writeVCardValue(stream, values.at(c));
            stream << lineEnd;
        }
        stream << QLatin1String("END:VCARD") << lineEnd;
    }
    return frame.finish();
}
