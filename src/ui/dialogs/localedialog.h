#pragma once

#include <QDialog>
#include <QLocale>

class LocaleWidget;
class QDialogButtonBox;

// The locale of the current document. The main window runs it with the current default locale
// and applies locale() when it is accepted.
class LocaleDialog : public QDialog
{
    Q_OBJECT

public:
    LocaleDialog(QWidget *parent, const QLocale &locale);
    ~LocaleDialog() override;

    QLocale locale() const;
    LocaleWidget *localeWidget() const { return m_localeWidget; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

public slots:
    void onModified();
    void onHelpRequested();

private:
    LocaleWidget *m_localeWidget = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
