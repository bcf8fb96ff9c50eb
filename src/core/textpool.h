#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// A set of non-empty texts that hands out the stored copy of a text equal to a given one, looked
// up by its characters alone, so a text that is already stored costs no allocation.
class TextPool
{
public:
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    void clear();

    // The stored text equal to text, or null. text must not be empty.
    const QString *find(QStringView text) const;
    // The stored text equal to text; a text not stored yet is stored as a copy of exactly its
    // size. text must not be empty.
    const QString &insert(QStringView text);
    // The same for a text that is already a QString: its storage is kept (trimmed of spare
    // capacity) when it is new.
    const QString &insert(QString text);

private:
    // A text and its hash side by side, so a look-up reads one place; a null text marks a free
    // slot.
    struct Slot
    {
        QString text;
        uint hash = 0;
    };

    // The slot holding text, or the free slot where it belongs.
    size_t slotFor(QStringView text, uint hash) const;
    // Stores text in slot (or where it belongs once the table grew) and returns where it went.
    size_t store(size_t slot, uint hash, QString text);
    void grow();

    // The slot of the text last looked up, and that text as given (kept, so that its storage
    // is not reused while it is remembered): the same text again, in the same storage, costs no
    // hash, however long.
    const QString *lastFound(QStringView text) const;
    void remember(size_t slot, QString given);
    size_t m_lastSlot = 0;
    bool m_hasLast = false;
    QString m_lastGiven;

    // Open addressing over a power-of-two capacity, at most half full.
    std::vector<Slot> m_slots;
    int m_size = 0;
    // 32 less the number of bits of the capacity.
    int m_shift = 32;
};
