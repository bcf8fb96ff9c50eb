#pragma once

#include <QString>
#include <QStringList>

// The copies of live graphs that the main windows keep so that work survives a crash. Each
// running copy of the program writes a file of its own in a folder of the user's own (mode
// 0700, files 0600), and holds a lock beside it for as long as it owns the file; a file whose
// lock nobody holds belongs to a copy that has ended, and waits to be offered.

// This copy's file: "<AppLocalDataLocation>/MVNAutoRecovery-<copy>.transform".
QString autoRecoveryFilePath();

// Seconds from the file's last modification to now (negative when its time lies in the
// future); -1 when there is no file. Without a path, this copy's file.
qint64 autoRecoveryAgeSeconds();
qint64 autoRecoveryAgeSeconds(const QString &path);

// Whether path names a recovery file of any copy, in the recovery folder; letter case counts.
bool isAutoRecoveryFile(const QString &path);

// Deletes this copy's file and gives up its lock; a missing file or a failed removal is ignored.
void removeAutoRecoveryFile();

// Tells one writing of this copy's file from another (another window of this copy may have
// written it since); empty when there is no file.
QString autoRecoveryFileStamp();

// The recovery files whose copies no longer run, newest first. The file of an earlier version,
// which names no copy, is among them.
QStringList orphanedAutoRecoveryFiles();

// Takes an orphaned file over before anything of this copy's own is written (at start-up): it
// becomes this copy's file, so that no other copy offers it meanwhile. False when another copy
// took it first or this copy already keeps a file of its own.
bool claimAutoRecoveryFile(const QString &path);
// Deletes a claimed file that the user chose not to open, with its lock, so that no start-up
// offers it again; this copy takes a fresh file of its own.
void discardClaimedAutoRecoveryFile();

// Copies of the program that this user runs, this one included; 0 when that cannot be told.
int runningInstanceCount();

// A span of seconds in one rounded unit: "%1 second(s)", "%1 minute(s)", "%1 hour(s)" or
// "%1 day(s)". The unit is chosen before rounding, so 89 s is "1 minute(s)" and 3599 s
// "60 minute(s)".
QString timeSpanText(qint64 seconds);

// Before the copy is written: makes the file's folder, keeps it private to the user (0700) and
// takes this copy's lock. False when the folder cannot be made so.
bool prepareAutoRecoveryFolder();

// After the copy was written: keeps the file private to the user (0600). False on failure.
bool protectAutoRecoveryFile();

// Writes this copy's file from the document's text, adding the path of the document it protects
// (empty for one never saved) to its meta part, where the document reader does not look. On
// failure the old file stays as it was and *errorText (when given) says why.
bool writeAutoRecoveryFile(const QString &documentText, const QString &documentPath, QString *errorText);

// What a recovery file would bring back, for the question that offers it: "'orders.transform'
// (5 items)", "an unsaved document (1 item)", or "a document (…)" for a file of an earlier
// version, which did not record its document.
QString autoRecoveryDocumentText(const QString &recoveryPath);
