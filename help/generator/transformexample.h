#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Transform;

// A worked example of a transform: small comma-separated tables fed to it as input items, and
// option values in the document's value text (list items joined by '|', columns by number).
struct TransformExample
{
    QStringList inputs;
    QList<QPair<QString, QString>> settings;
};

// The example's tables, the options set and the result, as the transform makes them, in HTML.
// False with a reason when the transform cannot run it or ends in an error.
bool writeTransformExample(const Transform &prototype, const TransformExample &example, QString *html,
                           QString *error);
