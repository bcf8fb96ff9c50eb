#pragma once

#include <QString>

#include <functional>

class QScrollArea;
class QWidget;

// One-time tips, each kept by a settings flag under its key. Returns whether the tip was shown:
// nothing happens while a balloon is up, while the prerequisite tip has not been shown, when the
// target is missing, outside an active modal window (unless ignored), hidden, disabled (unless
// allowed) or of no size, or when the key's flag is already set. Otherwise the flag is set, the
// target is scrolled into the area's view and the balloon points at it (showBalloonTip). A balloon
// closed by a modal window or its target going before it could be read clears the flag again.
bool showBalloonTipOnce(QWidget *target, QScrollArea *area, const QString &key, const QString &title,
                        const QString &text, const QString &prerequisiteKey = QString(),
                        int durationMs = 10000, bool showArrow = true, bool ignoreModal = false,
                        bool allowDisabled = false);
// Sets the key's flag, so that the tip is never shown: the user already did what it teaches.
void markBalloonTipShown(const QString &key);

// Shows a balloon for the target, replacing the one on screen; a negative time-out means 10
// seconds. With its arrow it points at the target from beside it (below, else above), else from
// inside it, wherever it stays on the screen and off the control that has the focus; without its
// arrow, or with no such place, it points at the target's centre.
void showBalloonTip(QWidget *target, const QString &title, const QString &text, int timeoutMs,
                    bool showArrow = true);
// Removes the balloon on screen, if any (the theme changed).
void hideBalloonTip();
bool isBalloonTipShown();

// Told of every balloon as it is shown. Tests listen here; nullptr stops.
using BalloonTipListener = std::function<void(QWidget *target, const QString &title, const QString &text)>;
void setBalloonTipListener(BalloonTipListener listener);
