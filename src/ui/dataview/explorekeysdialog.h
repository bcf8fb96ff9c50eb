#pragma once

#include <QDialog>

class Node;

// How the key columns of a two-input transform's upstream items line up; on OK the opener reads
// back the key columns and the case sensitivity.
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

private:
    Node *m_topNode;
    Node *m_bottomNode;
    int m_topColumnIndex;
    int m_bottomColumnIndex;
    bool m_caseSensitive;
};
