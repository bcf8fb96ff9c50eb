#pragma once

#include <QString>

class Dataset;

// Where two tables first differ, told for a failure message; empty when their rows are equal.
QString firstDifference(const Dataset &a, const Dataset &b);
