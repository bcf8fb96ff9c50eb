#pragma once

class QEvent;

// Mouse presses and releases, keys and focus gained on an editor's view: what postpones a
// pending run, since the user is still at work there.
bool isUserInteractionEvent(const QEvent *event);
