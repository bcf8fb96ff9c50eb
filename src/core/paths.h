#pragma once

#include <QString>

// The suffix after the last "." of the file name, trimmed and in lower case
// ("Data.CSV " gives "csv", "x.tar.gz" gives "gz"); empty when there is none.
QString fileSuffix(const QString &path);
