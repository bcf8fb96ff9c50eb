#include "ui/dialogs/preferencesdialog.h"

#include "ui/appaccess.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString geometryKey = QStringLiteral("prefs_window_geometry");

} // namespace

PreferencesDialog::PreferencesDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));
    resize(650, 600);
    auto *layout = new QVBoxLayout(this);
    m_tabWidget = new QTabWidget(this);
    layout->addWidget(m_tabWidget);
    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    restoreWindowGeometry(this, geometryKey, true);
}

PreferencesDialog::~PreferencesDialog()
{
    saveWindowGeometry(this, geometryKey);
}

QColor PreferencesDialog::color(ColourRole role) const
{
    return Colors::color(role);
}

int PreferencesDialog::gradientEffect() const
{
    return Colors::gradientEffect();
}

double PreferencesDialog::connectionThickness() const
{
    return Colors::connectionThickness();
}

void PreferencesDialog::loadCustomColors(ColourScheme) { }

void PreferencesDialog::updatePreview() { }

ColourScheme PreferencesDialog::chosenScheme() const
{
    return ColourScheme::Modern;
}

void PreferencesDialog::accept()
{
    QDialog::accept();
}

void PreferencesDialog::onHelpRequested() { }
void PreferencesDialog::onUiFontChange() { }
void PreferencesDialog::onDataFontChange() { }
void PreferencesDialog::onDefaultUiFontChange() { }
void PreferencesDialog::onDefaultDataFontChange() { }
void PreferencesDialog::onDefaultUSDateFormats() { }
void PreferencesDialog::onDefaultNonUSDateFormats() { }
void PreferencesDialog::onColorSchemeChanged() { }
void PreferencesDialog::onSelectedFromOSChanged() { }
void PreferencesDialog::onCustomSchemeColorChange() { }
void PreferencesDialog::onSetCustomButtonClicked() { }
void PreferencesDialog::onPrefsLocationChanged() { }
