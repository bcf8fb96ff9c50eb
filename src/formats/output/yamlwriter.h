#pragma once

#include "textwriters.h"

// A sequence of flat mappings, one per row, keyed by writerKeyNames.
WriteResult writeYaml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                      int indentWidth, const QString &comment, LineEnding lineEnding, ProgressSink *node);

// The value as a scalar that every YAML reader reads back as the same text: double-quoted with
// escapes when it holds a line break or another control character, single-quoted when it holds
// an apostrophe, has a space at either end or would otherwise read as something else than its
// text (a null, boolean, number or date of YAML 1.1 or 1.2), else plain. Empty for an empty value.
QString yamlQuote(const QString &text);

// A mapping key: a name holding ':' is double-quoted, the others follow yamlQuote's rules.
QString yamlKey(const QString &name);
