#pragma once

#include "ui/dialogs/outputsquestiondialog.h"

// Asked when a document whose outputs write files is opened with auto run on: accepting disables
// all its output items.
class DisableOutputsDlg : public OutputsQuestionDialog
{
    Q_OBJECT

public:
    DisableOutputsDlg(QWidget *parent, const QString &documentPath, const QStringList &outputFiles);
};
