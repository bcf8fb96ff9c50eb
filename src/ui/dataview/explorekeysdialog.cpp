#include "ui/dataview/explorekeysdialog.h"

ExploreKeysDialog::ExploreKeysDialog(QWidget *parent, Node *topNode, int topColumnIndex, Node *bottomNode,
                                     int bottomColumnIndex, bool caseSensitive)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_topNode(topNode)
    , m_bottomNode(bottomNode)
    , m_topColumnIndex(topColumnIndex)
    , m_bottomColumnIndex(bottomColumnIndex)
    , m_caseSensitive(caseSensitive)
{
    setWindowTitle(QStringLiteral("Explore Keys"));
}

ExploreKeysDialog::~ExploreKeysDialog() = default;

int ExploreKeysDialog::topColumnIndex() const
{
    return m_topColumnIndex;
}

int ExploreKeysDialog::bottomColumnIndex() const
{
    return m_bottomColumnIndex;
}

bool ExploreKeysDialog::caseSensitive() const
{
    return m_caseSensitive;
}
