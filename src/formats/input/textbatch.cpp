#include "textbatch.h"

#include "core/textutil.h"

#include <cstring>

qint64 utf16Units(const char *bytes, qsizetype size)
{
    qint64 units = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = uchar(bytes[i]);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}

void TextBatch::decode()
{
    invalidBytes = 0;
    if (!utf8)
        return;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    // Into the batch's own storage, kept from batch to batch: new memory for each would cost more
    // than the decoding.
    if (Utf8DecodingDevice::decodePlain(data, size, text))
        return;
    // A batch ends at a line feed, where no byte sequence goes on: its count is its share of the
    // whole input's.
    invalidBytes = invalidUtf8Count(data, int(size));
    text = QString::fromUtf8(data, int(size));
    // The decoder drops a byte-order mark at the start of any piece; only the input's own is no text.
    if (!first && bytes.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
}
