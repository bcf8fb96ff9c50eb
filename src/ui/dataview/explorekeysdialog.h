#pragma once

#include <QDialog>

class Node;
class NodeColumnComboBox;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTableWidget;

// How the key columns of a two-input transform's upstream items line up: every key of either side
// with its count, the keys without a partner, the duplicate keys of each side and the counts of
// matched and unmatched keys and rows. On OK the opener reads back the key columns and the case
// sensitivity.
class ExploreKeysDialog : public QDialog
{
    Q_OBJECT

public:
    // Column indexes count from 1; 0 is no column.
    ExploreKeysDialog(QWidget *parent, Node *topNode, int topColumnIndex, Node *bottomNode,
                      int bottomColumnIndex, bool caseSensitive);
    ~ExploreKeysDialog() override;

    int topColumnIndex() const;
    int bottomColumnIndex() const;
    bool caseSensitive() const;

    // A count for the result labels: a plain 0, else the number in dark red.
    static QString countText(int count);

protected slots:
    void onUpdateResults();
    void onToggleDuplicates();

private:
    Node *m_topNode;
    Node *m_bottomNode;
    NodeColumnComboBox *m_topColComboBox;
    NodeColumnComboBox *m_bottomColComboBox;
    QCheckBox *m_caseSensitiveCheckBox;
    QComboBox *m_showMatchesComboBox;
    QCheckBox *m_duplicatesCheckBox;
    QLabel *m_keyResultsLabel;
    QLabel *m_rowResultsLabel;
    QTableWidget *m_keysTableWidget;
    QTableWidget *m_topDuplicatesTableWidget;
    QTableWidget *m_bottomDuplicatesTableWidget;
    QDialogButtonBox *m_buttonBox;
};
