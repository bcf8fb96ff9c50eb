#pragma once

// Brackets the writing of a file that is made aside and put in place when whole. A termination
// signal (SIGTERM, SIGINT, SIGHUP) that arrives meanwhile stops the run as Stop does, so that the
// unfinished copy is removed on the way out; once the outermost scope ends, the process ends by
// that signal as it would have at once. Outside any scope the signals keep their default action.
class SafeSaveScope
{
public:
    SafeSaveScope();
    ~SafeSaveScope();
    SafeSaveScope(const SafeSaveScope &) = delete;
    SafeSaveScope &operator=(const SafeSaveScope &) = delete;

    // The signal that arrived during a save and waits for it to end; 0 for none.
    static int pendingSignal();
};
