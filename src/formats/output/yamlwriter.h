#pragma once

#include "textwriters.h"

// A sequence of flat mappings, one per row, keyed by writerKeyNames.
WriteResult writeYaml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                      int indentWidth, const QString &comment, LineEnding lineEnding, ProgressSink *node);

// The value as a scalar that every YAML reader reads back as the same text, or as the number or
// boolean that it writes as this text: double-quoted with escapes when it holds a line break or
// another control character, single-quoted when it holds an apostrophe, has a space at either end
// or would otherwise read as something else (a null, a date, a number written otherwise, such as
// 007, 1.10 or 1e5, a boolean such as yes or TRUE), else plain: 42, -7, 3.14 and true stay plain.
// Empty for an empty value.
QString yamlQuote(const QString &text);

// A mapping key: a name holding ':' is double-quoted, the others follow yamlQuote's rules, except
// that a name reading as a number or boolean is quoted too, so that every key is a text.
QString yamlKey(const QString &name);
