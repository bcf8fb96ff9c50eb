#pragma once

#include <QColor>

class QWidget;

// The colour that marks what needs the user's attention: an empty required value, a zero, an
// unset column, an empty table, a checked option or a pending evaluation.
QColor attentionColor();
// A 1-pixel frame in that colour, inset from the edges of surface; call from its paint handler.
void paintAttentionFrame(QWidget *surface, int inset);
// A style sheet that paints the text of selector in that colour.
QString attentionTextStyle(const QString &selector);
