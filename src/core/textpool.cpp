#include "textpool.h"

#include <QHash>

#include <cstring>

namespace {

const size_t initialCapacity = 16;

// The slot where a hash starts looking: the top bits of the hash times the golden ratio. Short
// texts such as dates crowd into few values of the low bits of the text hash with seed 0, which
// would make long runs of taken slots.
size_t homeSlot(uint hash, int shift)
{
    return shift >= 32 ? 0 : size_t(quint32(hash * 2654435769u) >> shift);
}

// Equal characters, compared as memory: cheaper than the text comparison for short texts.
bool equalTexts(const QString &stored, QStringView text)
{
    return stored.size() == text.size()
        && std::memcmp(stored.constData(), text.data(), size_t(text.size()) * sizeof(QChar)) == 0;
}

} // namespace

void TextPool::clear()
{
    m_slots = std::vector<Slot>();
    m_size = 0;
    m_shift = 32;
}

size_t TextPool::slotFor(QStringView text, uint hash) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = homeSlot(hash, m_shift);
    for (;;) {
        const Slot &candidate = m_slots[slot];
        if (candidate.text.isNull() || (candidate.hash == hash && equalTexts(candidate.text, text)))
            return slot;
        slot = (slot + 1) & mask;
    }
}

const QString *TextPool::find(QStringView text) const
{
    if (m_size == 0)
        return nullptr;
    const QString &stored = m_slots[slotFor(text, qHash(text))].text;
    return stored.isNull() ? nullptr : &stored;
}

const QString &TextPool::insert(QStringView text)
{
    if (m_slots.empty())
        grow();
    const uint hash = qHash(text);
    const size_t slot = slotFor(text, hash);
    if (!m_slots[slot].text.isNull())
        return m_slots[slot].text;
    return store(slot, hash, text.toString());
}

const QString &TextPool::insert(QString text)
{
    if (m_slots.empty())
        grow();
    const uint hash = qHash(QStringView(text));
    const size_t slot = slotFor(text, hash);
    if (!m_slots[slot].text.isNull())
        return m_slots[slot].text;
    text.squeeze();
    return store(slot, hash, std::move(text));
}

const QString &TextPool::store(size_t slot, uint hash, QString text)
{
    if (size_t(m_size + 1) * 2 > m_slots.size()) {
        grow();
        slot = slotFor(text, hash);
    }
    m_slots[slot].text = std::move(text);
    m_slots[slot].hash = hash;
    ++m_size;
    return m_slots[slot].text;
}

void TextPool::grow()
{
    std::vector<Slot> table(m_slots.empty() ? initialCapacity : m_slots.size() * 2);
    const size_t mask = table.size() - 1;
    int shift = 32;
    for (size_t capacity = table.size(); capacity > 1; capacity /= 2)
        --shift;
    for (Slot &old : m_slots) {
        if (old.text.isNull())
            continue;
        size_t slot = homeSlot(old.hash, shift);
        while (!table[slot].text.isNull())
            slot = (slot + 1) & mask;
        table[slot] = std::move(old);
    }
    m_slots = std::move(table);
    m_shift = shift;
}
