#pragma once

#include "ui/dialogs/outputsquestiondialog.h"

// Asked when a document whose outputs write files is opened with auto run on: accepting switches
// auto run off.
class DisableAutoRunDlg : public OutputsQuestionDialog
{
    Q_OBJECT

public:
    DisableAutoRunDlg(QWidget *parent, const QString &documentPath, const QStringList &outputFiles);
};
