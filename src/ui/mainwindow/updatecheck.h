#pragma once

#include <QDate>
#include <QMap>
#include <QString>

class QWidget;

// Asking the maker's update server whether a newer production version exists.

// Whether the automatic check is due today: never in the first two sessions nor with the
// interval 3 ("never"), else once the interval's days have passed since the last check.
bool isAutoUpdateCheckDue(int sessions, int interval, const QDate &lastCheck, const QDate &today);

// The request's query: "f" (the interval's days, or "m" for a check the user asked for), "m" (the
// hashed machine id, left out when the machine has none), "p", "s" and "v".
QMap<QString, QString> updateCheckQuery(bool automatic, int interval, int sessions);

// The machine id as the update server sees it: the hex SHA-256 of a salt of this program's and
// the id, so that the id itself never leaves the machine. Empty for an empty id.
QString hashedMachineId(const QString &machineId);

// The update endpoint on the host of "update_host": https, or http for a loopback host only.
QString updateCheckAddress(const QString &host);

// Whether a reply's download address may be opened: https on the update host.
bool isTrustedDownloadAddress(const QString &address, const QString &host);

// The check itself, with a note on screen while it waits for the reply; every outcome and every
// failure is told to the user.
void checkForUpdates(QWidget *parent, bool automatic);
