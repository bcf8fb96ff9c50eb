#pragma once

#include "formats/input/inputschema.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QHBoxLayout;
class QToolButton;
class TableWidget;

// Edits a copy of an input's schema: the expected columns with their missing-column values, and
// what to do with missing, re-ordered and extra columns.
class SchemaDialog : public QDialog
{
    Q_OBJECT

public:
    // A schema not yet in use starts from the input's columns.
    SchemaDialog(QWidget *parent, const Schema &schema, const QStringList &inputColumnNames);
    ~SchemaDialog() override;

    // In use exactly when it names a column.
    Schema schema() const;
    // Inserts the names below the lowest wholly selected row, or at the end.
    void addColumns(const QStringList &names, const QStringList &missingValues, bool select);

    TableWidget *tableWidget() const { return m_tableWidget; }
    QComboBox *missingColsComboBox() const { return m_missingColsComboBox; }
    QComboBox *reorderedColsComboBox() const { return m_reorderedColsComboBox; }
    QComboBox *extraColsComboBox() const { return m_extraColsComboBox; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }
    // The tool buttons, left to right: import, add, up, down, sort ascending, sort descending,
    // delete, copy, paste, clear.
    QList<QToolButton *> toolButtons() const { return m_toolButtons; }

public slots:
    void accept() override;
    void onImportClicked();
    void onAddClicked();
    void onUpClicked();
    void onDownClicked();
    void onSortAscendingClicked();
    void onSortDescendingClicked();
    void onDelClicked();
    void onCopyClicked();
    void onPasteClicked();
    void onClearClicked();
    void onUpdateButtons();
    void onUpdateTableCols();
    void onShowTip();
    void onHelpRequested();
    void onModified();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *addToolButton(QHBoxLayout *row, const char *name, const QString &icon,
                               const QString &toolTip, void (SchemaDialog::*slot)());
    QComboBox *addActionRow(QFormLayout *form, const char *labelName, const QString &label, const char *name,
                            const QStringList &items, const QString &toolTip);
    void sortRows(Qt::SortOrder order);
    // One past the lowest wholly selected row, or the row count.
    int insertionRow() const;
    void selectRow(int row);
    void tableChanged();

    QStringList m_inputColumnNames;
    QList<QToolButton *> m_toolButtons;
    QToolButton *m_importToolButton = nullptr;
    QToolButton *m_upToolButton = nullptr;
    QToolButton *m_downToolButton = nullptr;
    QToolButton *m_sortAscendingToolButton = nullptr;
    QToolButton *m_sortDescendingToolButton = nullptr;
    QToolButton *m_delToolButton = nullptr;
    QToolButton *m_copyToolButton = nullptr;
    QToolButton *m_clearToolButton = nullptr;
    TableWidget *m_tableWidget = nullptr;
    QComboBox *m_missingColsComboBox = nullptr;
    QComboBox *m_reorderedColsComboBox = nullptr;
    QComboBox *m_extraColsComboBox = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
