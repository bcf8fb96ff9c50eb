/*
 * Fills a combo box with sample sizes that suit the dataset and turns the chosen one into row
 * numbers. Each item carries its size as data, which sampleRows reads back, so setRowCount has to
 * run first; before that the result is empty.
 */
#include "ui/widgets/samplingcombobox.h"

#include "core/numbers.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "ui/widgets/updateblocker.h"

#include <algorithm>

SamplingComboBox::SamplingComboBox(QWidget *parent)
    : HighlightNotLastItemCombo(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SamplingComboBox::onSelectionChanged);
}

void SamplingComboBox::setRowCount(int rowCount)
{
    m_rowCount = rowCount;
    SignalBlocker signalBlocker(this);
    UpdateBlocker updateBlocker(this);
    // Read before clear() loses it. The first fill takes the stored index, later ones keep the
    // current position.
    const int wanted = count() > 0 ? currentIndex() : appSettings()->sampleComboIndex();
    clear();
    for (int size : {1000, 10000, 100000, 1000000, 10000000}) {
        // Strictly smaller, as a size equal to the row count would repeat the last item.
        if (size < rowCount)
            addItem(QStringLiteral("%1 rows").arg(formatInteger(size, true)), size);
    }
    addItem(QStringLiteral("All %1 rows").arg(formatInteger(rowCount, true)), rowCount);
    setCurrentIndex(std::clamp(wanted, 0, count() - 1));
    setEnabled(count() > 1);
}

QList<RowIndex> SamplingComboBox::sampleRows() const
{
    const int sampleSize = currentData().toInt();
    QList<RowIndex> rows;
    if (sampleSize == m_rowCount) {
        rows.reserve(m_rowCount);
        for (int row = 0; row < m_rowCount; ++row)
            rows.append(RowIndex(row));
        return rows;
    }
    rows.reserve(sampleSize);
    // Leaves a gap at both ends: 1000 of 5000 rows run from row 4 to row 4995. The product is a
    // double because it could overflow an int.
    for (int i = 1; i <= sampleSize; ++i)
        rows.append(RowIndex(int(double(m_rowCount) * i / (sampleSize + 1))));
    return rows;
}

void SamplingComboBox::onSelectionChanged()
{
    appSettings()->setSampleComboIndex(currentIndex());
}
