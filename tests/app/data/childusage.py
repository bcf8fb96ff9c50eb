#!/usr/bin/env python3
"""childusage.py REPORT CAP_SECONDS PROGRAM [ARGUMENT...]

Runs PROGRAM as a child of this small process and writes what its own resource usage says to
REPORT: "exit signal peak_kb mapped_kb cpu_seconds killed". The peak is the child's ru_maxrss from
wait4. A process started straight from a large one (a sanitized test) would report at least that
one's resident size, since the kernel keeps the high-water mark of the memory it replaced at exec;
from here that floor is this interpreter's few megabytes. mapped_kb is the most file-backed and
shared resident memory seen in the child's status while it ran: the program and its libraries,
which a memory ceiling on anonymous memory does not count. A child still running after
CAP_SECONDS is killed.
"""
import os
import signal
import sys
import time


def mapped_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            return sum(int(line.split()[1]) for line in status
                       if line.startswith(("RssFile:", "RssShmem:")))
    except (OSError, ValueError, IndexError):
        return 0


def main():
    report, cap, program = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    pid = os.posix_spawn(program[0], program, os.environ)
    started = time.monotonic()
    mapped = 0
    killed = False
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done == pid:
            break
        mapped = max(mapped, mapped_kb(pid))
        if not killed and time.monotonic() - started > cap:
            os.kill(pid, signal.SIGKILL)
            killed = True
        time.sleep(0.005)
    code = os.WEXITSTATUS(status) if os.WIFEXITED(status) else -1
    sig = os.WTERMSIG(status) if os.WIFSIGNALED(status) else 0
    with open(report, "w") as out:
        out.write("%d %d %d %d %.3f %d\n" % (code, sig, usage.ru_maxrss, mapped,
                                              usage.ru_utime + usage.ru_stime, int(killed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
