// Stand-ins for the JSON, XML and vCard readers until jsonreader.cpp, xmlreader.cpp and
// vcardreader.cpp define these; remove this file when they do.
#include "inputreader.h"

bool InputReader::parseJson(const QString &)
{
    addWarning(QStringLiteral("Unable to read '%1'.").arg(sourceName()));
    return false;
}

bool InputReader::parseXml(const QString &)
{
    addWarning(QStringLiteral("Unable to read '%1'.").arg(sourceName()));
    return false;
}

bool InputReader::parseVCard(const QString &)
{
    addWarning(QStringLiteral("Unable to read '%1'.").arg(sourceName()));
    return false;
}
