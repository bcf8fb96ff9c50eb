#pragma once

#include "core/filetypes.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDialogButtonBox;
class QLabel;

// Asks which type files with an unknown extension have; the settings remember the answer.
class FileExtensionTypeDialog : public QDialog
{
    Q_OBJECT

public:
    FileExtensionTypeDialog(QWidget *parent, const QString &extension, const QList<FileType> &offered);

    FileType fileType() const;
    bool hasChoice() const;

protected slots:
    void onHelpRequested();

private:
    QLabel *m_label = nullptr;
    QComboBox *m_comboBox = nullptr;
    QLabel *m_label2 = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
