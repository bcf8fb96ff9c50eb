#pragma once

#include <QStringList>
#include <QStringView>
#include <QVector>

// Numbers read from cells, in order, with the text of each whose typed digits the exact sum takes
// where its double's shortest text would give others (DecimalSum::takesTypedDigits): the sums, means,
// medians and percentiles of the list are those of what was typed. Only those few texts are kept
// beside the doubles.
class NumberList
{
public:
    NumberList() = default;
    // Numbers with no text behind them; implicit, so that a list of doubles serves wherever a
    // NumberList is taken.
    NumberList(const QVector<double> &values)
        : m_values(values)
    { }

    void append(double value, QStringView text = {});
    // Takes the numbers of the rows after these.
    void append(const NumberList &later);
    void reserve(int size) { m_values.reserve(size); }

    int size() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    double at(int index) const { return m_values.at(index); }
    const QVector<double> &values() const { return m_values; }
    bool hasTexts() const { return !m_textIndexes.isEmpty(); }
    // The text behind the number at index, empty where its double gives its digits.
    QStringView textAt(int index) const;

private:
    QVector<double> m_values;
    // Ascending indexes of the numbers with a text kept, and those texts.
    QVector<int> m_textIndexes;
    QStringList m_texts;
};
