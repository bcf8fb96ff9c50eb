#pragma once

#include <QString>
#include <QStringList>

// The texts and values of one family of per-column output choices: the cell formats of Excel
// outputs or the value types of JSON outputs. The mode chooser, the dialog and its table are
// written once over this description.
struct ColumnChoiceFamily
{
    QStringList modeNames;
    QString modeToolTip;
    QString editToolTip;
    QStringList valueNames;
    QString dialogObjectName;
    QString windowTitle;
    QString tableToolTip;
    QString setButtonToolTip;
    QString valueComboToolTip;
    QString valueHeader;
    QString geometryKey;

    static const ColumnChoiceFamily &excelFormats();
    static const ColumnChoiceFamily &jsonTypes();
};
