#pragma once

#include <QLocale>
#include <QMap>
#include <QWidget>

class QComboBox;
class QPushButton;

// Picks a locale as a language and a country, with a button back to the default. In Preferences
// mode it edits the default locale of new documents, otherwise the current document's locale.
class LocaleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LocaleWidget(QWidget *parent = nullptr);

    // Shows the locale and sets the mode; emits nothing.
    void setLocale(const QLocale &locale, bool isDefaultLocale);
    // The chosen language and country; a name without an entry counts as any.
    QLocale locale() const;
    // The operating system's locale in Preferences mode, else the Preferences default locale.
    QLocale defaultLocale() const;
    bool isDefaultLocale() const { return m_isDefaultLocale; }

    QComboBox *languageCombo() const { return m_languageCombo; }
    QComboBox *countryCombo() const { return m_countryCombo; }
    QPushButton *defaultButton() const { return m_defaultButton; }

signals:
    void changed();

public slots:
    void onLanguageChanged();
    void onCountryChanged();
    void onDefault();
    void onChanged();

private:
    void refillCountries();

    QComboBox *m_languageCombo = nullptr;
    QComboBox *m_countryCombo = nullptr;
    QPushButton *m_defaultButton = nullptr;
    QMap<QString, QLocale::Language> m_languages;
    QMap<QString, QLocale::Country> m_countries;
    bool m_isDefaultLocale = true;
};
