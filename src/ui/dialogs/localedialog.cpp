/*
 * Lets the user pick a locale in a LocaleWidget and hands it back through locale(); nothing is
 * applied here. A change in the widget marks the window as modified, and the window geometry is
 * saved on destruction and restored on construction.
 */
#include "ui/dialogs/localedialog.h"

#include "ui/appaccess.h"
#include "ui/help.h"
#include "ui/widgets/localewidget.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The constructor and the destructor must use the same key, or the saved geometry is not found
// again.
const QString localeGeometryKey = QStringLiteral("locale_window_geometry");

} // namespace

LocaleDialog::LocaleDialog(QWidget *parent, const QLocale &locale)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("LocaleDialog"));
    // Qt shows its modified mark in place of [*] once onModified() has run.
    setWindowTitle(QStringLiteral("Locale[*]"));
    resize(400, 106);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *label = new QLabel(QStringLiteral("Set the locale for the current .transform file:"), this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);
    m_localeWidget = new LocaleWidget(this);
    m_localeWidget->setObjectName(QStringLiteral("m_localeWidget"));
    m_localeWidget->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_localeWidget);
    layout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);

    // Set before changed() is connected, so the starting locale does not mark the window as
    // modified.
    m_localeWidget->setLocale(locale, false);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_localeWidget, &LocaleWidget::changed, this, &LocaleDialog::onModified);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &LocaleDialog::onHelpRequested);
    addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));
    restoreWindowGeometry(this, localeGeometryKey, false);
}

LocaleDialog::~LocaleDialog()
{
    // Runs after Cancel as well as after OK.
    saveWindowGeometry(this, localeGeometryKey);
}

// Hides QWidget::locale(), which is not virtual: called through a QWidget pointer, the widget's
// own locale comes back instead of the chosen one.
QLocale LocaleDialog::locale() const
{
    return m_localeWidget->locale();
}

void LocaleDialog::onModified()
{
    setWindowModified(true);
}

void LocaleDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Locale"), this);
}
