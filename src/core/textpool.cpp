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
    m_hasLast = false;
    m_lastGiven = QString();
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

const QString *TextPool::lastFound(QStringView text) const
{
    if (!m_hasLast)
        return nullptr;
    const QString &stored = m_slots[m_lastSlot].text;
    const bool same = text.size() == stored.size()
        && (text.data() == stored.constData() || text.data() == m_lastGiven.constData());
    return same ? &stored : nullptr;
}

void TextPool::remember(size_t slot, QString given)
{
    m_lastSlot = slot;
    m_hasLast = true;
    m_lastGiven = std::move(given);
}

const QString &TextPool::insert(QStringView text)
{
    if (const QString *last = lastFound(text))
        return *last;
    if (m_slots.empty())
        grow();
    const uint hash = qHash(text);
    size_t slot = slotFor(text, hash);
    if (m_slots[slot].text.isNull())
        slot = store(slot, hash, text.toString());
    remember(slot, QString());
    return m_slots[slot].text;
}

const QString &TextPool::insert(QString text)
{
    if (const QString *last = lastFound(text))
        return *last;
    if (m_slots.empty())
        grow();
    const uint hash = qHash(QStringView(text));
    size_t slot = slotFor(text, hash);
    if (!m_slots[slot].text.isNull()) {
        remember(slot, std::move(text));
        return m_slots[slot].text;
    }
    // A text shared with others is remembered as given, where the others will offer it again;
    // one given away is remembered as stored. Shared storage without spare room is kept as it is
    // rather than copied to trim it.
    QString given;
    if (text.isDetached()) {
        text.squeeze();
        given = text;
    } else {
        given = text;
        if (text.capacity() > text.size())
            text.squeeze();
    }
    slot = store(slot, hash, std::move(text));
    remember(slot, std::move(given));
    return m_slots[slot].text;
}

size_t TextPool::store(size_t slot, uint hash, QString text)
{
    if (size_t(m_size + 1) * 2 > m_slots.size()) {
        grow();
        slot = slotFor(text, hash);
    }
    m_slots[slot].text = std::move(text);
    m_slots[slot].hash = hash;
    ++m_size;
    return slot;
}

void TextPool::grow()
{
    m_hasLast = false;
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
