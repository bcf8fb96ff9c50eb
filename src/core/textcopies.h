#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <vector>

// Copies of texts that stay where they are while the copies are kept: a view of a copy holds
// until clear(). Small texts share one allocation, so that copying many costs few.
class TextCopies
{
public:
    QStringView copy(QStringView text)
    {
        constexpr qsizetype chunk = 4096;
        if (m_chunks.empty() || m_chunks.back().capacity() - m_chunks.back().size() < text.size()) {
            m_chunks.emplace_back();
            m_chunks.back().reserve(int(std::max(text.size(), chunk)));
        }
        QString &into = m_chunks.back();
        const int at = into.size();
        into.append(text.data(), int(text.size()));
        return QStringView(into.constData() + at, text.size());
    }
    // Keeps other's copies here, where their views still hold.
    void take(TextCopies &other)
    {
        m_chunks.insert(m_chunks.end(), std::make_move_iterator(other.m_chunks.begin()),
                        std::make_move_iterator(other.m_chunks.end()));
        other.m_chunks.clear();
    }
    void clear() { m_chunks = {}; }

private:
    std::vector<QString> m_chunks;
};
