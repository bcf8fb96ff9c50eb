#pragma once

#include <QString>

// Joins folded lines: removes every line break (CR LF or LF) that a space or a tab
// follows, together with that one space or tab.
QString unfoldVCardText(const QString &text);
