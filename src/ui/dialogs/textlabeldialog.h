#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;

// A plain message window with a Close button.
class TextLabelDialog : public QDialog
{
    Q_OBJECT

public:
    TextLabelDialog(const QString &title, const QString &text, QWidget *parent = nullptr);

    QString text() const;

private:
    QLabel *m_label = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
