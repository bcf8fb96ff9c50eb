#pragma once

#include <QString>

// The copy of the live graph that the main window keeps so that work survives a crash. There
// is one file per user, in a folder of that user's own (mode 0700, the file 0600).

// "<AppLocalDataLocation>/MVNAutoRecovery.transform".
QString autoRecoveryFilePath();

// Seconds from the file's last modification to now (negative when its time lies in the
// future); -1 when there is no file.
qint64 autoRecoveryAgeSeconds();

// Whether path names the recovery file; letter case counts.
bool isAutoRecoveryFile(const QString &path);

// Deletes the file; a missing file or a failed removal is ignored.
void removeAutoRecoveryFile();

// Tells one writing of the file from another (another copy of the program may have written it
// since); empty when there is no file.
QString autoRecoveryFileStamp();

// Copies of the program that this user runs, this one included; 0 when that cannot be told.
int runningInstanceCount();

// A span of seconds in one rounded unit: "%1 second(s)", "%1 minute(s)", "%1 hour(s)" or
// "%1 day(s)". The unit is chosen before rounding, so 89 s is "1 minute(s)" and 3599 s
// "60 minute(s)".
QString timeSpanText(qint64 seconds);

// Before the copy is written: makes the file's folder and keeps it private to the user (0700).
// False when the folder cannot be made so.
bool prepareAutoRecoveryFolder();

// After the copy was written: keeps the file private to the user (0600). False on failure.
bool protectAutoRecoveryFile();
