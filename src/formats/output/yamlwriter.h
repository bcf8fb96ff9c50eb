#pragma once

#include "textwriters.h"

// A sequence of flat mappings, one per row, keyed by writerKeyNames.
WriteResult writeYaml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                      int indentWidth, const QString &comment, LineEnding lineEnding, ProgressSink *node);

// The trimmed value as a scalar: double-quoted with escapes when it holds a line break or
// another control character, single-quoted when it holds an apostrophe or would otherwise
// read as something else than its text, else plain. Empty for a blank value.
QString yamlQuote(const QString &text);

// A mapping key: a name holding ':' is double-quoted, the others follow yamlQuote's rules
// without trimming.
QString yamlKey(const QString &name);
