#pragma once

#include <QHash>
#include <QStringView>

#include <vector>

// Numbers for distinct texts, 0 up in the order they are first met. The texts are kept as views:
// what they view (a table's cells read in place, or texts kept beside) stays put while the
// numbers are used.
class TextNumbers
{
public:
    // text's number, the next one where text is new.
    int add(QStringView text)
    {
        return add(text, [](QStringView kept) { return kept; });
    }
    // The same, a new text kept as the view keep(text) returns, for a text whose view will not
    // stay: only new texts are copied.
    template<typename Keep>
    int add(QStringView text, const Keep &keep)
    {
        const auto found = m_numbers.constFind(text);
        if (found != m_numbers.cend())
            return found.value();
        const QStringView kept = keep(text);
        const int number = count();
        m_numbers.insert(kept, number);
        m_texts.push_back(kept);
        return number;
    }
    // text's number; -1 where it was not met.
    int find(QStringView text) const { return m_numbers.value(text, -1); }

    int count() const { return int(m_texts.size()); }
    QStringView text(int number) const { return m_texts[size_t(number)]; }
    const std::vector<QStringView> &texts() const { return m_texts; }
    // Forgets every text, and the memory that held them.
    void clear()
    {
        m_numbers = {};
        m_texts = {};
    }

private:
    QHash<QStringView, int> m_numbers;
    std::vector<QStringView> m_texts;
};
