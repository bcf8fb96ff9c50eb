#pragma once

#include "core/typedindex.h"

#include <QDialog>
#include <QList>

class Dataset;

// Tries the duplicate matching of a Dedupe transform on its upstream dataset; on OK the opener
// reads back the options the user settled on.
class ExploreDuplicatesDialog : public QDialog
{
    Q_OBJECT

public:
    ExploreDuplicatesDialog(QWidget *parent, const Dataset &source, const QList<ColumnIndex> &columns,
                            int closeness, bool caseSensitive, bool ignoreWhitespace, bool ignorePunctuation);
    ~ExploreDuplicatesDialog() override;

    QList<ColumnIndex> selectedColumns() const;
    int matchTypeIndex() const;
    int closeness() const;
    bool caseSensitive() const;
    bool ignoreWhitespace() const;
    bool ignorePunctuation() const;

private:
    const Dataset *m_source;
    QList<ColumnIndex> m_columns;
    int m_closeness;
    bool m_caseSensitive;
    bool m_ignoreWhitespace;
    bool m_ignorePunctuation;
};
