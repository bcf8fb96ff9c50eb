/*
 * Declares a table that converts between a list of ReplaceTerm records and rows of cell widgets.
 * The slots for editing rows are public, so that buttons outside the table can be connected to
 * them directly.
 */
#pragma once

#include "transforms/parameter_records.h"
#include "ui/parameters/tablewidget.h"

// Find-and-replace terms, one row each: the match type, the text to replace and its replacement.
class ReplaceTableWidget : public TableWidget
{
    Q_OBJECT

public:
    explicit ReplaceTableWidget(QWidget *parent);

    QList<ReplaceTerm> terms() const;
    void setTerms(const QList<ReplaceTerm> &terms);
    void setTermRow(int row, const ReplaceTerm &term);

public slots:
    void onAdd();
    void onDel() { deleteSelectedRowsAndReport(); }
    void onUp() { moveUpAndReport(); }
    void onDown() { moveDownAndReport(); }
    void onPaste();
    void onCopy();
    void onClear() { clearRowsAndReport(); }

protected slots:
    void onComboChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ReplaceTerm rowTerm(int row, bool *complete) const;

    // Display names in enum order: the position in this list is the numeric ReplaceTermType.
    QStringList m_matchTypes;
};
