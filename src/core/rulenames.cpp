/*
 * Turns rule numbers from two separate numberings, one for the whole dataset and one for single
 * columns, into display texts. Each function looks its number up by position in a fixed table, so
 * an entry put in or taken out renumbers every rule after it. The ranges that decide on the colon
 * are written apart from the tables and have to move with them.
 */
#include "rulenames.h"

#include <iterator>

QString datasetRuleName(int rule, bool withColon)
{
    static const char *const names[]
        = {"No duplicate col names", "Minimum number of cols", "Maximum number of cols",
           "Minimum number of rows", "Maximum number of rows", "No empty rows"};
    // The bound follows the table's size: with six names, -1 and 6 both give a null QString.
    if (rule < 0 || rule >= int(std::size(names)))
        return QString();
    QString name = QString::fromLatin1(names[rule]);
    // Only the minimums and maximums take a number, so 1 gives "Minimum number of cols:" while 0
    // and 5 stay bare.
    if (withColon && rule >= 1 && rule <= 4)
        name += QLatin1Char(':');
    return name;
}

QString columnRuleName(int rule, bool withColon)
{
    // By rule number. Several numbers share a name: the same rule for another value type.
    static const char *const names[] = {
        "Match column name",
        "Numeric except listed",
        "Integer except listed",
        "Valid date in format",
        "No duplicate values",
        "No gaps in values",
        "No gaps in values",
        "No empty values",
        "At least 1 non-empty",
        "Minimum value",
        "Maximum value",
        "Minimum value",
        "Maximum value",
        "Minimum value",
        "Maximum value",
        "Minimum characters",
        "Maximum characters",
        "Only allow listed values",
        "Don't allow listed values",
        "Require listed values",
        "Matches regex",
        "Starts with",
        "Ends with",
        "Contains",
        "Is lower case",
        "Is upper case",
        "Is title case",
        "Is sentence case",
        "Is local folder",
        "Is local file",
        "Is valid email",
        "Is valid telephone num.",
        "Is valid EAN13",
        "Is valid UPC-A",
        "No punctuation",
        "No digits",
        "No currency",
        "No whitespace",
        "No leading/trailing whitespace",
        "No Tab characters",
        "No Carriage Returns",
        "No Line Feeds",
        "No double Spaces",
        "No blank values",
        "No symbols",
        "No non-ASCII",
        "No non-printable",
        "No duplicate values",
        "No duplicate values",
        "Is valid ISBN",
        "Is valid IBAN",
        "Is valid GTIN",
        "Is valid ASIN",
        "All empty values",
    };
    if (rule < 0 || rule >= int(std::size(names)))
        return QString();
    // Negative numbers have returned above, so rule <= 3 below needs no lower bound.
    QString name = QString::fromLatin1(names[rule]);
    // The rules that take a value: 0-3 and 9-23.
    const bool takesValue = rule <= 3 || (rule >= 9 && rule <= 23);
    // Rule 9 becomes "Minimum value:", while rule 8 stays "At least 1 non-empty".
    if (withColon && takesValue)
        name += QLatin1Char(':');
    return name;
}
