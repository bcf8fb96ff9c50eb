#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

// Element names as written, numbered in the order they are first met.
class XmlNameNumbers
{
public:
    // The number of qualifiedName; likely is the number a name had in the same place of the
    // record before, or -1, since records mostly repeat the names of the one before.
    int number(QStringView qualifiedName, int likely)
    {
        if (likely >= 0 && QStringView(m_names[size_t(likely)]) == qualifiedName)
            return likely;
        const QString name = qualifiedName.toString();
        const auto found = m_numbers.constFind(name);
        if (found != m_numbers.constEnd())
            return found.value();
        const int number = int(m_names.size());
        m_names.push_back(name);
        m_numbers.insert(name, number);
        return number;
    }
    const QString &name(int number) const { return m_names[size_t(number)]; }
    size_t size() const { return m_names.size(); }

private:
    std::vector<QString> m_names;
    QHash<QString, int> m_numbers;
};
