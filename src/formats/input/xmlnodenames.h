#pragma once

#include <QString>
#include <QStringView>

// The column name of an element below a record: no '.', which would read as a level, and no
// leading '_', which marks attributes.
QString xmlElementName(QStringView qualifiedName);
// The column name of an attribute: its '.' made '-', and a leading '_'.
QString xmlAttributeName(QStringView qualifiedName);
