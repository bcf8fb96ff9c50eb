/*
 * Declares a parameter editor made of two combo boxes, the second of which follows the first.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QLocale>
#include <QMap>
#include <QWidget>

class QComboBox;

// The language and country whose number and date conventions a transform uses.
class LocaleParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    LocaleParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override { }
    QVariant value() const override;

    QComboBox *languageCombo() const { return m_languageCombo; }
    QComboBox *countryCombo() const { return m_countryCombo; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

private slots:
    void onLanguageChanged();
    void onCountryChanged();

private:
    // Has to run after each change of language and before a country is chosen, as it replaces the
    // list and selects the default.
    void refillCountries();

    QComboBox *m_languageCombo = nullptr;
    QComboBox *m_countryCombo = nullptr;
    QMap<QString, QLocale::Language> m_languages;
    // Holds just the countries of the current language and is replaced together with the combo's
    // entries.
    QMap<QString, QLocale::Country> m_countries;
};
