/*
 * Makes column names out of XML names as written, so that a leading '_' is found on attributes
 * alone.
 */
#include "formats/input/xmlnodenames.h"

QString xmlElementName(QStringView qualifiedName)
{
    QString name = qualifiedName.toString();
    name.replace(QLatin1Char('.'), QLatin1Char('-'));
    int underscores = 0;
    while (underscores < name.size() && name.at(underscores) == QLatin1Char('_'))
        ++underscores;
    // "__a.b" becomes "a-b"; a name of underscores alone becomes empty.
    name.remove(0, underscores);
    return name;
}

QString xmlAttributeName(QStringView qualifiedName)
{
    QString name = qualifiedName.toString();
    name.replace(QLatin1Char('.'), QLatin1Char('-'));
    // "id" and "_id" both give "_id".
    if (!name.startsWith(QLatin1Char('_')))
        name.prepend(QLatin1Char('_'));
    return name;
}
