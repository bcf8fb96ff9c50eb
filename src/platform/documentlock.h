#pragma once

#include <QString>

// An advisory lock that keeps a second copy of the program from writing a document this copy
// holds open. Other programs are not stopped. The lock is tied to the file as it is on disk: a
// document replaced by a new file must be locked again.
class DocumentLock
{
public:
    DocumentLock() = default;
    ~DocumentLock();
    DocumentLock(const DocumentLock &) = delete;
    DocumentLock &operator=(const DocumentLock &) = delete;

    // Locks an existing file, releasing any lock held before. False, with no lock held, when the
    // file cannot be opened or another holder has it locked.
    bool acquire(const QString &path);
    void release();
    bool isHeld() const { return m_descriptor >= 0; }
    QString path() const { return m_path; }

    // Whether another holder, in this process or another, has the file locked.
    static bool isLockedElsewhere(const QString &path);

private:
    int m_descriptor = -1;
    QString m_path;
};
