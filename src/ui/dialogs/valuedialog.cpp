#include "ui/dialogs/valuedialog.h"

#include "ui/appaccess.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString geometryKey = QStringLiteral("value_setting_window_geometry");

} // namespace

ValueDialog::ValueDialog(QWidget *parent, DataTableModel *model, const QModelIndex &cell)
    : QDialog(parent)
    , m_model(model)
    , m_index(cell)
{
    setObjectName(QStringLiteral("ValueDialog"));
    setWindowTitle(tr("Value"));
    resize(400, 227);
    auto *layout = new QVBoxLayout(this);
    m_textEdit = new QPlainTextEdit(this);
    m_textEdit->setReadOnly(true);
    layout->addWidget(m_textEdit);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    restoreWindowGeometry(this, geometryKey, false);
}

ValueDialog::~ValueDialog()
{
    saveWindowGeometry(this, geometryKey);
}

void ValueDialog::onCopy() { }
void ValueDialog::onPopulateText() { }
void ValueDialog::onScrollXLeft() { }
void ValueDialog::onScrollLeft() { }
void ValueDialog::onScrollRight() { }
void ValueDialog::onScrollXRight() { }
void ValueDialog::onScrollTop() { }
void ValueDialog::onScrollUp() { }
void ValueDialog::onScrollDown() { }
void ValueDialog::onScrollBottom() { }
void ValueDialog::onUpdateDataScrollButtons() { }
void ValueDialog::moveTo(int, int) { }
