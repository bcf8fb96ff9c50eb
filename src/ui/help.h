#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

// The help file, "Morvane.qch": in the program's folder when it is there, else taken relative to
// the current working folder.
QString helpFilePath();

// Points help at another file; an empty path restores the one above.
void setHelpFilePath(const QString &path);

// Opens the help topic (a page of the help file, named without its extension) in the help
// window. When the file is missing or unreadable, or has no such page, tells the user so.
// True when the help window shows the topic.
bool showHelpTopic(const QString &topic, QWidget *parent);

// F1 anywhere in the window clicks its help button, also where the main window's F1 would
// otherwise answer (a window that is not modal).
void addHelpKey(QWidget *window, QAbstractButton *helpButton);

// Replaces what showHelpTopic does (tests record the topics asked for); an empty handler
// restores the help window. Returns the handler replaced.
using HelpTopicHandler = std::function<bool(const QString &topic, QWidget *parent)>;
HelpTopicHandler setHelpTopicHandler(HelpTopicHandler handler);
