/*
 * Lays out a script editor between a caption row with an expand button and a bottom row with a
 * column picker and an Evaluate button. The expand button is the one control connected here; the
 * others are handed out through accessors for the owner to connect. Toggling it calls
 * onExpandChanged(), which makes the parent layout ask for sizeHint() again, and sizeHint() reads
 * the button's checked state, so no separate flag is kept. The constructor has to create the
 * button and the picker before it calls updateIcons(), which uses both.
 */
#include "ui/parameters/scriptwidget.h"

#include "core/theming.h"
#include "ui/appaccess.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

ScriptWidget::ScriptWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ScriptWidget"));
    resize(400, 196);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);

    auto *top = new QHBoxLayout;
    m_label = new QLabel(tr("Script:"), this);
    top->addWidget(m_label);
    top->addStretch();
    m_expandToolButton = new QToolButton(this);
    // The text is a fallback: a tool button in its default style shows its icon once updateIcons()
    // has set a usable one.
    m_expandToolButton->setText(QStringLiteral("..."));
    m_expandToolButton->setCheckable(true);
    m_expandToolButton->setToolTip(tr("Expand scripting area."));
    top->addWidget(m_expandToolButton);
    layout->addLayout(top);

    m_scriptEdit = new QPlainTextEdit(this);
    // Expanding with a stretch of 1 gives the edit the extra height when sizeHint() grows; the
    // rows above and below keep theirs.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    m_scriptEdit->setSizePolicy(policy);
    m_scriptEdit->setMinimumHeight(100);
    m_scriptEdit->setFont(QFont());
    m_scriptEdit->setToolTip(
        tr("Enter your script here. Use 'Insert variable' to add values from columns. Click "
           "'Evaluate' to see results. See help for details."));
    // Tab moves on to the next control, so it cannot be typed into a script.
    m_scriptEdit->setTabChangesFocus(true);
    layout->addWidget(m_scriptEdit);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("Insert variable:"), this));
    m_columnValueComboBox = new SingleColumnFilteredWidget(this, false);
    QSizePolicy pickerPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pickerPolicy.setHorizontalStretch(1);
    m_columnValueComboBox->setSizePolicy(pickerPolicy);
    m_columnValueComboBox->setToolTip(tr("The column selected will be added as a variable at the cursor."));
    bottom->addWidget(m_columnValueComboBox);
    m_evalButton = new QPushButton(tr("Evaluate"), this);
    m_evalButton->setToolTip(tr("Evaluate the above for all rows."));
    bottom->addWidget(m_evalButton);
    layout->addLayout(bottom);

    setTabOrder(m_expandToolButton, m_scriptEdit);
    setTabOrder(m_scriptEdit, m_evalButton);
    updateIcons();
    connect(m_expandToolButton, &QToolButton::toggled, this, &ScriptWidget::onExpandChanged);
}

QSize ScriptWidget::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    // An unknown screen keeps the normal height rather than collapsing the editor.
    const int available = availableScreenHeight(this);
    // Just the height is replaced. With 1000 available and the button checked the hint becomes
    // 1000 high, and unchecking brings back the layout's own hint.
    if (m_expandToolButton->isChecked() && available > 0)
        size.setHeight(available);
    return size;
}

void ScriptWidget::updateIcons()
{
    m_expandToolButton->setIcon(themedIcon(QStringLiteral("expand@2x.png")));
    m_columnValueComboBox->updateIcons();
}

void ScriptWidget::onExpandChanged()
{
    updateGeometry();
}
