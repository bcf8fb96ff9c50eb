#include "ui/dialogs/finditemsdialog.h"

#include "graph/graphscene.h"
#include "graph/node.h"
#include "ui/widgets/filteredit.h"

#include <QVBoxLayout>

FindItemsDialog::FindItemsDialog(QWidget *parent, GraphScene *scene)
    : QWidget(parent,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint
                  | Qt::WindowCloseButtonHint)
    , m_scene(scene)
{
    setObjectName(QStringLiteral("FindItemsDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Find Items"));
    auto *layout = new QVBoxLayout(this);
    m_findLineEdit = new FilterEdit(this, tr("Search term(s)"), false);
    layout->addWidget(m_findLineEdit);
}

FindItemsDialog::~FindItemsDialog() = default;

void FindItemsDialog::updateIcons()
{
    m_findLineEdit->updateIcons();
}

QStringList FindItemsDialog::searchTerms() const
{
    return m_findLineEdit->text().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString FindItemsDialog::searchDescription() const
{
    return QString();
}

QList<Node *> FindItemsDialog::findMatches() const
{
    return {};
}

void FindItemsDialog::selectAdjacent(bool) { }
void FindItemsDialog::onSelectAll() { }
void FindItemsDialog::onSelectNext() { }
void FindItemsDialog::onSelectPrev() { }
void FindItemsDialog::onUpdateButtons() { }
void FindItemsDialog::showSelection(const QString &) { }

QList<QCheckBox *> FindItemsDialog::inCheckBoxes() const
{
    return {};
}

QList<QCheckBox *> FindItemsDialog::ofCheckBoxes() const
{
    return {};
}
