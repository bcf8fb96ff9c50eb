/*
 * Hands the wording and size of the question about disabling outputs to OutputsQuestionDialog,
 * together with the document path and the files. It does not itself disable an output item.
 */
#include "ui/dialogs/disableoutputsdlg.h"

DisableOutputsDlg::DisableOutputsDlg(QWidget *parent, const QString &documentPath,
                                     const QStringList &outputFiles)
    : OutputsQuestionDialog(
        parent,
        {QStringLiteral("DisableOutputsDlg"), QSize(353, 102), QStringLiteral("Disable outputs"),
         QStringLiteral(
             "Output items in '%1' write to these file(s):\n\n%2\n\nDo you wish to disable all output "
             "items (you can re-enable them at any time)?\n\nYou can disable this check in "
             "'Preferences'."),
         QStringLiteral("Disable output(s)"), QStringLiteral("Write to output(s)")},
        documentPath, outputFiles)
{ }
