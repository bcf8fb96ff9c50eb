#pragma once

#include "transforms/parameter_records.h"

#include <QList>

// List operations on the terms of a ReplaceTerms value.

// One empty Text term: what a new term list holds.
QList<ReplaceTerm> defaultReplaceTerms();
// Whether no term can change a text: every term is Text or Exact text whose find text is empty
// or equal to its replacement, or Regex with an empty pattern. True for an empty list. Without case
// sensitivity a find text equal to its replacement still changes the case of what it matches.
bool replaceTermsHaveNoEffect(const QList<ReplaceTerm> &terms, bool caseSensitive = true);
