#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The progress fractions a run reports, in order.
using Fractions = QList<double>;

// Options by parameter name: a column option as the column number of its input, any other as its
// value.
using NumberedOptions = QList<QPair<QString, QVariant>>;

// One report every `every` of count steps, rising from start by width over the count.
inline Fractions steps(double start, double width, int count, int every)
{
    Fractions fractions;
    for (int i = 0; i < count; i += every)
        fractions.append(start + width * i / count);
    return fractions;
}
