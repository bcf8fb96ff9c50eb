#include "ui/dialogs/preferencesdialog.h"

#include <QComboBox>
#include <QTabWidget>

void PreferencesDialog::buildColorsPage()
{
    m_colorsTab = new QWidget(this);
    m_colorsTab->setObjectName(QStringLiteral("m_colorsTab"));
    m_tabWidget->addTab(m_colorsTab, tr("Colors"));
    m_colorSchemeComboBox = new QComboBox(m_colorsTab);
    m_setCustomToCombo = new QComboBox(m_colorsTab);
}

void PreferencesDialog::loadColorValues() { }

void PreferencesDialog::storeColorValues() { }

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

void PreferencesDialog::onColorSchemeChanged() { }
void PreferencesDialog::onSelectedFromOSChanged() { }
void PreferencesDialog::onCustomSchemeColorChange() { }
void PreferencesDialog::onSetCustomButtonClicked() { }
