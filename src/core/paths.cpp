#include "paths.h"

#include <QFileInfo>

QString fileSuffix(const QString &path)
{
    return QFileInfo(path).suffix().trimmed().toLower();
}
