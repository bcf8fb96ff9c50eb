#pragma once

#include <QList>

class HelpProject;
class QMainWindow;
class Transform;

// The pages that list what the program holds. Each returns false when a page cannot be written.
bool writeTransformPages(HelpProject &project, const QList<Transform *> &prototypes);
bool writeShortcutsPage(HelpProject &project, QMainWindow *window);
bool writeCommandLinePage(HelpProject &project);
bool writeFileFormatsPage(HelpProject &project);
