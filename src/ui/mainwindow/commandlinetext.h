#pragma once

#include <QString>
#include <QStringList>

class GraphScene;

// The text for a POSIX shell: the whole text in single quotes, each single quote inside written
// as '\'' so that nothing in it is expanded.
QString shellQuoted(const QString &text);

// The shell command that runs the document headless with every usable file input and output
// bound by alias, "-cli -verbose" last. warnings receives, in order, why inputs or outputs were
// left out.
QString commandLineText(const GraphScene *scene, const QString &documentPath, const QString &programPath,
                        QStringList *warnings);
