#pragma once

#include "core/typedindex.h"
#include "ui/widgets/highlightnotlastitemcombo.h"

#include <QList>

// Offers samples of 1,000 up to 10,000,000 rows (those below the row count) and all rows; the
// choice is kept in the settings, and the text takes the attention colour while a sample is chosen.
class SamplingComboBox : public HighlightNotLastItemCombo
{
    Q_OBJECT

public:
    explicit SamplingComboBox(QWidget *parent = nullptr);

    // Rebuilds the items for a dataset of that many rows; reports and stores no selection change.
    void setRowCount(int rowCount);
    int rowCount() const { return m_rowCount; }
    // The rows to analyse: all of them, or the sample spread evenly over the dataset.
    QList<RowIndex> sampleRows() const;

protected slots:
    void onSelectionChanged();

private:
    int m_rowCount = 0;
};
