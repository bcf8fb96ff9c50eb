#pragma once

#include <QDialog>

class Dataset;
class DataTableView;

// A quick look at an item's dataset, opened at the mouse position over the canvas; '#' or '='
// closes it again.
class DataPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    DataPreviewDialog(QWidget *parent, const QPoint &globalPos, const QString &name, const Dataset *dataset);
    ~DataPreviewDialog() override;

    DataTableView *tableView() const { return m_tableView; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    DataTableView *m_tableView;
};
