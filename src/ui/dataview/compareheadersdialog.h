#pragma once

#include <QDialog>
#include <QList>
#include <QSet>

class ColorButton;
class Node;
class QComboBox;
class QLabel;
class TableWidgetWithBorders;

// The column headers of two or more items side by side, one row per column name or position, with
// the rows in which the items disagree marked.
class CompareHeadersDialog : public QDialog
{
    Q_OBJECT

public:
    CompareHeadersDialog(QWidget *parent, const QList<Node *> &nodes);
    ~CompareHeadersDialog() override;

    TableWidgetWithBorders *table() const { return m_tableWidget; }
    QString differencesText() const;

protected slots:
    void onChangeCompareBy();
    void onChangeShow();
    void onChangeColor(const QColor &color);

private:
    QList<Node *> m_nodes;
    QSet<int> m_differentRows;
    QComboBox *m_byCombo;
    QComboBox *m_showCombo;
    QLabel *m_sameLabel;
    TableWidgetWithBorders *m_tableWidget;
    ColorButton *m_colorButton;
};
