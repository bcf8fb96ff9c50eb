/*
 * Declares a dialog that pairs a list of duplicated values with a table of the rows behind the
 * selected one.
 */
#pragma once

#include "core/dataset.h"

#include <QDialog>
#include <QMap>

class DataTableView;
class QToolButton;
class QTreeWidget;

// The duplicated values of a column with their number of rows; selecting one shows its rows.
class DrilldownDuplicatesDialog : public QDialog
{
    Q_OBJECT

public:
    DrilldownDuplicatesDialog(QWidget *parent, const Dataset *source,
                              const QMap<QString, QList<RowIndex>> &duplicates);
    ~DrilldownDuplicatesDialog() override;

    QTreeWidget *treeWidget() const { return m_treeWidget; }
    DataTableView *tableView() const { return m_tableView; }
    const Dataset &rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onClickedClipboard();
    void onItemSelectionChanged();

private:
    // Not owned and read on later selections, so it must outlive their handling; null leaves the
    // table empty.
    const Dataset *m_source;
    QMap<QString, QList<RowIndex>> m_duplicates;
    // The table reads this object in place, so it is refilled, never replaced by another object.
    Dataset m_rows;
    QTreeWidget *m_treeWidget;
    QToolButton *m_clipboardButton;
    DataTableView *m_tableView;
};
