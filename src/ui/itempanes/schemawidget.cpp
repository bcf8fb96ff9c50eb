/*
 * Offers a No/Yes choice for using a schema and a button that opens SchemaDialog on the widget's
 * own copy. Choosing Yes with no schema in use opens the dialog at once, and if that leaves none
 * in use the combo goes back to No. Each change of the copy is announced with changed(), after
 * which schema() gives the new value.
 */
#include "schemawidget.h"

#include "graph/inputnode.h"
#include "ui/appaccess.h"
#include "ui/itempanes/schemadialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

constexpr int noIndex = 0;
constexpr int yesIndex = 1;

} // namespace

SchemaWidget::SchemaWidget(QWidget *parent, InputNode *node)
    : QWidget(parent)
    , m_node(node)
    , m_schema(node ? node->schema() : Schema())
{
    QSizePolicy policy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_useComboBox = new QComboBox(this);
    m_useComboBox->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    m_useComboBox->setCurrentIndex(m_schema.inUse ? yesIndex : noIndex);
    m_useComboBox->setToolTip(QStringLiteral("Use a schema to manage what happens if columns are added, "
                                             "removed or change position in the input."));
    QSizePolicy comboPolicy(QSizePolicy::Preferred, m_useComboBox->sizePolicy().verticalPolicy());
    comboPolicy.setHorizontalStretch(1);
    m_useComboBox->setSizePolicy(comboPolicy);
    installMouseWheelFilter(m_useComboBox);
    layout->addWidget(m_useComboBox);

    m_editButton = new QToolButton(this);
    m_editButton->setText(QStringLiteral("\u2026"));
    m_editButton->setToolTip(QStringLiteral("Edit the input schema."));
    m_editButton->setMaximumHeight(sizeHintHeight(m_useComboBox));
    m_editButton->setVisible(isYesCurrent());
    layout->addWidget(m_editButton);

    // Connected after the initial index is set, so building the widget does not run
    // onShowChanged().
    connect(m_useComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SchemaWidget::onShowChanged);
    connect(m_editButton, &QToolButton::clicked, this, &SchemaWidget::onExpandClicked);
}

bool SchemaWidget::isYesCurrent() const
{
    return m_useComboBox->currentIndex() == yesIndex;
}

void SchemaWidget::onShowChanged()
{
    m_editButton->setVisible(isYesCurrent());
    if (!m_schema.inUse && isYesCurrent()) {
        onExpandClicked();
        // The dialog was cancelled or left no columns: the combo went back to "No", which ran
        // this slot again.
        if (!isYesCurrent())
            return;
    }
    // Switching to No clears just this flag; the names stay in m_schema and are offered again on
    // the next Yes.
    m_schema.inUse = isYesCurrent();
    emit changed();
}

void SchemaWidget::onExpandClicked()
{
    // An unprocessed or absent node gives an empty list, which turns off importing in the dialog.
    const QStringList inputColumns
        = m_node && m_node->isProcessed() ? m_node->fileColumnNames() : QStringList();
    SchemaDialog dialog(this, m_schema, inputColumns);
    if (dialog.exec() == QDialog::Accepted && dialog.schema() != m_schema) {
        m_schema = dialog.schema();
        emit changed();
    }
    // Also reached from the edit button, when the user accepts an emptied table.
    if (!m_schema.inUse && isYesCurrent())
        m_useComboBox->setCurrentIndex(noIndex);
}
