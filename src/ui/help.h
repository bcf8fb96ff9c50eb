#pragma once

#include <QString>

#include <functional>

class QWidget;

// Opens the help topic: the page ":/help/<topic>.html" of the program's resources in a help
// window. When there is no such page, tells the user that no help is installed for the topic.
// True when the help window shows the topic.
bool showHelpTopic(const QString &topic, QWidget *parent);

// Replaces what showHelpTopic does (tests record the topics asked for); an empty handler
// restores the help window. Returns the handler replaced.
using HelpTopicHandler = std::function<bool(const QString &topic, QWidget *parent)>;
HelpTopicHandler setHelpTopicHandler(HelpTopicHandler handler);
