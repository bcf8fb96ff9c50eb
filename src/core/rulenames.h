#pragma once

#include <QString>

// Display names of the verification rules; withColon adds ":" to the names of rules
// that take a value. Unknown numbers give the empty text.
QString datasetRuleName(int rule, bool withColon);
QString columnRuleName(int rule, bool withColon);
