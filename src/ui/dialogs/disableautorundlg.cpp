/*
 * Supplies the object name, size, title, question and two button texts for the auto run question;
 * OutputsQuestionDialog receives them with the document path and file list. Nothing here switches
 * auto run off.
 */
#include "ui/dialogs/disableautorundlg.h"

DisableAutoRunDlg::DisableAutoRunDlg(QWidget *parent, const QString &documentPath,
                                     const QStringList &outputFiles)
    : OutputsQuestionDialog(
        parent,
        {QStringLiteral("DisableAutoRunDlg"), QSize(400, 46), QStringLiteral("Disable Auto Run"),
         QStringLiteral(
             "Output items in '%1' write to these file(s):\n\n%2\n\nDo you wish to disable auto run (you "
             "can re-enable it any time)?\n\nYou can disable this check in 'Preferences'."),
         QStringLiteral("Disable auto run"), QStringLiteral("Keep auto run enabled")},
        documentPath, outputFiles)
{ }
