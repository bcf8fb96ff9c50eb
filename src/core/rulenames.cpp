#include "rulenames.h"

#include <iterator>

QString datasetRuleName(int rule, bool withColon)
{
    static const char *const names[]
        = {"No duplicate col names", "Minimum number of cols", "Maximum number of cols",
           "Minimum number of rows", "Maximum number of rows", "No empty rows"};
    if (rule < 0 || rule >= int(std::size(names)))
        return QString();
    QString name = QString::fromLatin1(names[rule]);
    if (withColon && rule >= 1 && rule <= 4)
        name += QLatin1Char(':');
    return name;
}

QString columnRuleName(int rule, bool withColon)
{
    struct Entry
    {
        int rule;
        const char *name;
        bool takesValue;
    };
    static const Entry named[] = {
        {0, "Match column name", true},     {1, "Numeric except listed", true},
        {2, "Integer except listed", true}, {3, "Valid date in format", true},
        {50, "Is valid IBAN", false},       {51, "Is valid GTIN", false},
        {52, "Is valid ASIN", false},       {53, "All empty values", false},
    };
    if (rule < 0 || rule > 53)
        return QString();
    for (const Entry &entry : named) {
        if (entry.rule == rule) {
            QString name = QString::fromLatin1(entry.name);
            if (withColon && entry.takesValue)
                name += QLatin1Char(':');
            return name;
        }
    }
    return QStringLiteral("No duplicate values");
}
