#pragma once

#include <QString>

#include <functional>

class QScrollArea;
class QWidget;

// One-time tips, each kept by a settings flag under its key. Returns whether the tip was taken:
// nothing happens while the prerequisite tip has not been shown, when the target is missing,
// hidden, disabled (unless allowed), outside an active modal window (unless ignored) or not laid
// out yet, or when the key's flag is already set. Otherwise the flag is set and the target is
// scrolled into the area's view.
bool showBalloonTipOnce(QWidget *target, QScrollArea *area, const QString &key, const QString &title,
                        const QString &text, const QString &prerequisiteKey = QString(),
                        int durationMs = 10000, bool flag = false, bool ignoreModal = false,
                        bool allowDisabled = false);
// Sets the key's flag, so that the tip is never shown: the user already did what it teaches.
void markBalloonTipShown(const QString &key);

// Told of every tip as it is taken, after its flag is set. Tests listen here; nullptr stops.
using BalloonTipListener = std::function<void(QWidget *target, const QString &title, const QString &text)>;
void setBalloonTipListener(BalloonTipListener listener);
