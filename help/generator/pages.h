#pragma once

#include <QList>
#include <QString>

class HelpProject;
class QMainWindow;
class Transform;

// The pages that list what the program holds. Each returns false when a page cannot be written.
// The transforms' pages take their prose, option texts and worked example from IDENTIFIER.html in
// guideFolder; error names what is missing or fails.
bool writeTransformPages(HelpProject &project, const QList<Transform *> &prototypes,
                         const QString &guideFolder, QString *error);
bool writeShortcutsPage(HelpProject &project, QMainWindow *window);
bool writeCommandLinePage(HelpProject &project);
bool writeFileFormatsPage(HelpProject &project);
