#pragma once

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;

// The About box: product, version, build, the rows processed so far and the components used
// with their licences. Run modally by the main window.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    QLineEdit *productLineEdit() const { return m_productLineEdit; }
    QLineEdit *versionLineEdit() const { return m_versionLineEdit; }
    QLineEdit *buildLineEdit() const { return m_buildLineEdit; }
    QLineEdit *processedLineEdit() const { return m_processedLineEdit; }
    QLabel *licensingLabel() const { return m_licensingLabel; }

    // The licensing lines, joined by "<br>".
    static QString licensingText();

private:
    QLineEdit *addRow(const QString &objectName, const QString &labelName, const QString &label,
                      const QString &text);

    QFormLayout *m_formLayout = nullptr;
    QLineEdit *m_productLineEdit = nullptr;
    QLineEdit *m_versionLineEdit = nullptr;
    QLineEdit *m_buildLineEdit = nullptr;
    QLineEdit *m_processedLineEdit = nullptr;
    QLabel *m_licensingLabel = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
