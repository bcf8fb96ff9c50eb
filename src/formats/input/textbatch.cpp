#include "textbatch.h"

#include "core/textutil.h"

#include <cstring>

namespace {

// Decodes bytes into text, in its storage, where they hold nothing but well-formed sequences of
// characters, no byte-order mark at the start and no noncharacter; false for the decoder to take.
bool decodePlainUtf8(const char *bytes, qsizetype size, QString &text)
{
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        return false;
    text.resize(int(size));
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const uchar *>(bytes);
    const uchar *end = in + size;
    const auto continuation = [](uchar byte) { return (byte & 0xC0) == 0x80; };
    while (in < end) {
        const uchar lead = *in;
        if (lead < 0x80) {
            *out++ = lead;
            ++in;
            continue;
        }
        char32_t code = 0;
        if (lead >= 0xC2 && lead < 0xE0 && end - in >= 2 && continuation(in[1])) {
            code = char32_t(lead & 0x1F) << 6 | (in[1] & 0x3F);
            in += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && end - in >= 3 && continuation(in[1])
                   && continuation(in[2])) {
            code = char32_t(lead & 0x0F) << 12 | char32_t(in[1] & 0x3F) << 6 | (in[2] & 0x3F);
            if (code < 0x800 || (code >= 0xD800 && code < 0xE000))
                return false;
            in += 3;
        } else if (lead >= 0xF0 && lead < 0xF5 && end - in >= 4 && continuation(in[1]) && continuation(in[2])
                   && continuation(in[3])) {
            code = char32_t(lead & 0x07) << 18 | char32_t(in[1] & 0x3F) << 12 | char32_t(in[2] & 0x3F) << 6
                | (in[3] & 0x3F);
            if (code < 0x10000 || code > 0x10FFFF)
                return false;
            in += 4;
        } else {
            return false;
        }
        if ((code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
            return false;
        if (code >= 0x10000) {
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *out++ = char16_t(code);
        }
    }
    text.resize(int(out - reinterpret_cast<char16_t *>(text.data())));
    return true;
}

} // namespace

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
    if (decodePlainUtf8(data, size, text))
        return;
    // A batch ends at a line feed, where no byte sequence goes on: its count is its share of the
    // whole input's.
    invalidBytes = invalidUtf8Count(data, int(size));
    text = QString::fromUtf8(data, int(size));
    // The decoder drops a byte-order mark at the start of any piece; only the input's own is no text.
    if (!first && bytes.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
}
