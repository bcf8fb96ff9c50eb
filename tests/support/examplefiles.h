#pragma once

#include "testdatadir.h"
#include <QDir>
#include <QFile>
#include <QString>

// The bundled example of the source tree: the document and the data it reads.
inline QString exampleFolder()
{
    return QDir::cleanPath(QStringLiteral(MORVANE_TEST_DATA "/../../../examples"));
}

// Copies the example's document and data into folder, over what an earlier test left there.
inline bool copyExample(const QString &folder)
{
    for (const char *name : {"orders.transform", "orders.csv"}) {
        const QString target = folder + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(target);
        if (!QFile::copy(exampleFolder() + QLatin1Char('/') + QLatin1String(name), target))
            return false;
    }
    return true;
}
