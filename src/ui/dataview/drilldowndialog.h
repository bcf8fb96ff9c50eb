#pragma once

#include "core/dataset.h"

#include <QDialog>

class DataTableView;
class QToolButton;

// The source rows behind a result cell, or behind a value or figure of the column values.
class DrilldownDialog : public QDialog
{
    Q_OBJECT

public:
    DrilldownDialog(QWidget *parent, const Dataset *source, const QList<int> &sourceRows);
    ~DrilldownDialog() override;

    const Dataset &rows() const { return m_rows; }
    DataTableView *tableView() const { return m_tableView; }

    // The listed rows of the source, in list order, with their 1-based numbers as labels; rows
    // outside the source are skipped.
    static Dataset sourceRowsDataset(const Dataset &source, const QList<int> &sourceRows,
                                     QStringList *labels);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onClickedClipboard();

private:
    Dataset m_rows;
    QToolButton *m_clipboardButton;
    DataTableView *m_tableView;
};
