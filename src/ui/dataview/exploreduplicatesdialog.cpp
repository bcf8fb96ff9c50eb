#include "ui/dataview/exploreduplicatesdialog.h"

#include "core/dataset.h"

ExploreDuplicatesDialog::ExploreDuplicatesDialog(QWidget *parent, const Dataset &source,
                                                 const QList<ColumnIndex> &columns, int closeness,
                                                 bool caseSensitive, bool ignoreWhitespace,
                                                 bool ignorePunctuation)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_source(&source)
    , m_columns(columns)
    , m_closeness(closeness)
    , m_caseSensitive(caseSensitive)
    , m_ignoreWhitespace(ignoreWhitespace)
    , m_ignorePunctuation(ignorePunctuation)
{
    setWindowTitle(QStringLiteral("Explore Duplicates"));
}

ExploreDuplicatesDialog::~ExploreDuplicatesDialog() = default;

QList<ColumnIndex> ExploreDuplicatesDialog::selectedColumns() const
{
    return m_columns;
}

int ExploreDuplicatesDialog::matchTypeIndex() const
{
    return m_closeness >= 100 ? 0 : 1;
}

int ExploreDuplicatesDialog::closeness() const
{
    return m_closeness;
}

bool ExploreDuplicatesDialog::caseSensitive() const
{
    return m_caseSensitive;
}

bool ExploreDuplicatesDialog::ignoreWhitespace() const
{
    return m_ignoreWhitespace;
}

bool ExploreDuplicatesDialog::ignorePunctuation() const
{
    return m_ignorePunctuation;
}
