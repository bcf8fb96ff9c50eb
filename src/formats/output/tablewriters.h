#pragma once

#include "textwriters.h"

// A Markdown pipe table. Values are written as they are: a '|' or a line break inside a
// value is not escaped.
WriteResult writeMarkdown(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                          const QString &comment, LineEnding lineEnding, bool writeHeader,
                          ProgressSink *node);

// An HTML document holding one table. With htmlEncode off, names and values keep any markup
// of their own; the title and the comment are always escaped.
WriteResult writeHtml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                      int indentWidth, const QString &title, const QString &comment, LineEnding lineEnding,
                      bool writeHeader, bool htmlEncode, ProgressSink *node);
