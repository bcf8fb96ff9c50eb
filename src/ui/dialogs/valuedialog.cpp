/*
 * Shows the full text of one cell and lets the user walk to other cells of the same model. The
 * rest follows from m_index: each scroll button goes through moveTo, which replaces the index and
 * calls onPopulateText, and that reads the cell, fills the editor and title and then refreshes the
 * scroll buttons. m_value keeps the raw text, while the editor may show it with invisible
 * characters drawn. The whitespace choice and the window geometry are loaded in the constructor
 * and stored by the destructor.
 */
#include "ui/dialogs/valuedialog.h"

#include "core/casing.h"
#include "core/theming.h"
#include "services/settings.h"
#include "ui/appaccess.h"
#include "ui/dataview/datatablemodel.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The constructor restores and the destructor saves under this one key; changing it drops the
// geometry that users have stored.
const QString valueGeometryKey = QStringLiteral("value_setting_window_geometry");

QToolButton *makeValueButton(QWidget *parent, QHBoxLayout *row, const char *objectName, const QString &text,
                             const QString &toolTip, const QString &iconFile)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(text);
    button->setToolTip(toolTip);
    button->setIcon(QIcon(themedPixmap(iconFile)));
    row->addWidget(button);
    return button;
}

} // namespace

ValueDialog::ValueDialog(QWidget *parent, DataTableModel *model, const QModelIndex &cell)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_model(model)
    , m_index(cell)
{
    setObjectName(QStringLiteral("ValueDialog"));
    setWindowTitle(tr("Value"));
    resize(400, 227);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(1, 1, 1, 1);
    layout->addLayout(buttons);
    const QString dots = QStringLiteral("...");
    m_copyButton
        = makeValueButton(this, buttons, "m_copyButton", QString(), tr("Copy the value to the clipboard."),
                          QStringLiteral("clipboard-arrow-right-circle_2@2x.png"));
    m_showWhitespaceButton = makeValueButton(this, buttons, "m_showWhitespaceButton", QString(),
                                             invisibleCharactersHelp(), QStringLiteral("eye@2x.png"));
    m_showWhitespaceButton->setCheckable(true);
    // The stretch keeps the copy and whitespace buttons at the left and pushes the eight move
    // buttons to the right.
    buttons->addStretch();
    m_scrollXLeftButton
        = makeValueButton(this, buttons, "m_scrollXLeftButton", dots, tr("Move to the first colmn."),
                          QStringLiteral("arrow-xleft@2x.png"));
    m_scrollLeftButton = makeValueButton(this, buttons, "m_scrollLeftButton", dots, tr("Move left 1 column."),
                                         QStringLiteral("arrow-left@2x.png"));
    m_scrollRightButton = makeValueButton(this, buttons, "m_scrollRightButton", dots,
                                          tr("Move right 1 column."), QStringLiteral("arrow-right@2x.png"));
    m_scrollXRightButton
        = makeValueButton(this, buttons, "m_scrollXRightButton", dots, tr("Move to the last column."),
                          QStringLiteral("arrow-xright@2x.png"));
    m_scrollTopButton = makeValueButton(this, buttons, "m_scrollTopButton", dots,
                                        tr("Move to the first row."), QStringLiteral("arrow-top@2x.png"));
    m_scrollUpButton = makeValueButton(this, buttons, "m_scrollUpButton", dots, tr("Move up 1 row."),
                                       QStringLiteral("arrow-up@2x.png"));
    m_scrollDownButton = makeValueButton(this, buttons, "m_scrollDownButton", dots, tr("Move down 1 row."),
                                         QStringLiteral("arrow-down@2x.png"));
    m_scrollBottomButton = makeValueButton(this, buttons, "m_scrollBottomButton", dots,
                                           tr("Move to the last row."), QStringLiteral("arrow-end@2x.png"));
    m_textEdit = new QPlainTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("m_textEdit"));
    m_textEdit->setReadOnly(true);
    m_textEdit->setToolTip(tr("The value."));
    layout->addWidget(m_textEdit);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(m_buttonBox);

    // Set before toggled is connected, so the saved choice doesn't fill the editor by itself; the
    // call below does that once, whatever the choice was.
    m_showWhitespaceButton->setChecked(appSettings()->showWhitespaceValueWindow());
    onPopulateText();

    connect(m_copyButton, &QToolButton::clicked, this, &ValueDialog::onCopy);
    connect(m_showWhitespaceButton, &QToolButton::toggled, this, &ValueDialog::onPopulateText);
    connect(m_scrollXLeftButton, &QToolButton::clicked, this, &ValueDialog::onScrollXLeft);
    connect(m_scrollLeftButton, &QToolButton::clicked, this, &ValueDialog::onScrollLeft);
    connect(m_scrollRightButton, &QToolButton::clicked, this, &ValueDialog::onScrollRight);
    connect(m_scrollXRightButton, &QToolButton::clicked, this, &ValueDialog::onScrollXRight);
    connect(m_scrollTopButton, &QToolButton::clicked, this, &ValueDialog::onScrollTop);
    connect(m_scrollUpButton, &QToolButton::clicked, this, &ValueDialog::onScrollUp);
    connect(m_scrollDownButton, &QToolButton::clicked, this, &ValueDialog::onScrollDown);
    connect(m_scrollBottomButton, &QToolButton::clicked, this, &ValueDialog::onScrollBottom);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    restoreWindowGeometry(this, valueGeometryKey, false);
    activateWindow();
}

// The button is still alive here, because Qt deletes child widgets in the base class destructor,
// after this body. The choice is stored however the dialog was closed.
ValueDialog::~ValueDialog()
{
    appSettings()->setShowWhitespaceValueWindow(m_showWhitespaceButton->isChecked());
    saveWindowGeometry(this, valueGeometryKey);
}

// Also runs when the whitespace button is toggled, without a move; the cell is then read from the
// model again.
void ValueDialog::onPopulateText()
{
    const int row = m_index.row();
    const int column = m_index.column();
    const QString name = m_model->columnName(column);
    m_value = m_model->cellText(row, column);
    // Only this copy gets the marks, so that copying and the character count go by the raw text.
    QString shown = m_value;
    if (m_showWhitespaceButton->isChecked())
        showInvisibleCharacters(shown);
    m_textEdit->setPlainText(shown);
    // The three values go to one arg() call, which replaces the markers in a single pass, so a
    // column name that holds %3 stays as it is. Row 0 is shown as 1. The count is in UTF-16 units:
    // a character outside the basic plane counts as 2.
    setWindowTitle(tr("Value Row %1, Column '%2', %3 character(s)")
                       .arg(QString::number(row + 1), name, QString::number(m_value.size())));
    onUpdateDataScrollButtons();
}

// These states are what keeps a move inside the model, as moveTo checks no bounds. With 3 columns
// the last is 2, so at column 2 both right buttons go off; a single column turns off all four
// sideways ones.
void ValueDialog::onUpdateDataScrollButtons()
{
    const int row = m_index.row();
    const int column = m_index.column();
    const int lastRow = m_model->rowCount() - 1;
    const int lastColumn = m_model->columnCount() - 1;
    m_scrollXLeftButton->setEnabled(column > 0);
    m_scrollLeftButton->setEnabled(column > 0);
    m_scrollRightButton->setEnabled(column < lastColumn);
    m_scrollXRightButton->setEnabled(column < lastColumn);
    m_scrollTopButton->setEnabled(row > 0);
    m_scrollUpButton->setEnabled(row > 0);
    m_scrollDownButton->setEnabled(row < lastRow);
    m_scrollBottomButton->setEnabled(row < lastRow);
}

// Copies the whole raw value, not the marked view and not just the selected part.
void ValueDialog::onCopy()
{
    QApplication::clipboard()->setText(m_value);
}

// Takes a position that the model must have. The new index has to be in place before
// onPopulateText, which reads the row and column from it.
void ValueDialog::moveTo(int row, int column)
{
    m_index = m_model->makeIndex(row, column);
    onPopulateText();
}

void ValueDialog::onScrollXLeft()
{
    moveTo(m_index.row(), 0);
}

void ValueDialog::onScrollLeft()
{
    moveTo(m_index.row(), m_index.column() - 1);
}

void ValueDialog::onScrollRight()
{
    moveTo(m_index.row(), m_index.column() + 1);
}

void ValueDialog::onScrollXRight()
{
    moveTo(m_index.row(), m_model->columnCount() - 1);
}

void ValueDialog::onScrollTop()
{
    moveTo(0, m_index.column());
}

void ValueDialog::onScrollUp()
{
    moveTo(m_index.row() - 1, m_index.column());
}

void ValueDialog::onScrollDown()
{
    moveTo(m_index.row() + 1, m_index.column());
}

// The row count is read at the click, and the last row is one less: 10 rows give row 9.
void ValueDialog::onScrollBottom()
{
    moveTo(m_model->rowCount() - 1, m_index.column());
}
