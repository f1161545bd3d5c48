#!/usr/bin/env python3
"""The terminal going away ends the game at once and nothing is saved after.

The game runs on a pseudo-terminal with a dog that saves itself every day;
then the terminal is closed. Two ways: the game is the session's leader and
gets the hang-up signal, or it runs under a leader that ignores the signal
(as a shell that traps it does), so only the terminal itself tells it: poll
reports a hang-up and reading gives the end of input. Either way the game
must end within a second, and the dog's file must not change after the
terminal went away (a game that runs on without a terminal spins through
days and saves each one).

Usage: terminal_hangup_test.py GAME
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import tempfile
import termios
import time

GAME = os.path.realpath(sys.argv[1])
# The game ends within a second; only a loaded machine makes it take longer,
# so the limit is wider and the figure is printed.
END_LIMIT_S = 3.0


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(work, leader_ignores_hangup):
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", SDL_AUDIODRIVER="dummy")
    env.pop("NO_COLOR", None)
    ended_file = os.path.join(work, "ended")
    pid, master = pty.fork()
    if pid == 0:  # the session's leader, the terminal its controlling one
        os.chdir(work)
        if not leader_ignores_hangup:
            os.execve(GAME, [GAME, "--terminal"], env)
        signal.signal(signal.SIGHUP, signal.SIG_IGN)
        game = os.fork()
        if game == 0:
            os.execve(GAME, [GAME, "--terminal"], env)
        with open(ended_file + ".pid", "w") as f:
            f.write("%d\n" % game)
        _, status = os.waitpid(game, 0)
        with open(ended_file, "w") as f:
            f.write("%f %d\n" % (time.monotonic(), status))
        os._exit(0)

    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    seen = b""

    def wait_for(text, seconds=20):
        nonlocal seen
        until = time.monotonic() + seconds
        while text.encode() not in seen:
            left = until - time.monotonic()
            if left <= 0:
                fail("%r never shown" % text)
            ready, _, _ = select.select([master], [], [], left)
            if ready:
                try:
                    seen += os.read(master, 65536)
                except OSError:
                    fail("the terminal closed before %r" % text)
        seen = b""

    def press(keys):
        os.write(master, keys.encode())

    # A brown Labrador that saves itself every day, no password.
    wait_for("(Q)uit")
    press("n")
    wait_for("Westie")
    press("252")
    wait_for("Name(and")
    press("Bonnie\r")
    wait_for("(M/F)")
    press("f")
    wait_for("AutoSave")
    press("y")
    wait_for("password")
    press("\r")
    wait_for("Y/N")
    press("y")
    wait_for("Money:")
    dog = os.path.join(work, "BONNIE")
    before = os.stat(dog).st_mtime_ns if os.path.exists(dog) else None

    closed_at = time.monotonic()
    os.close(master)
    if leader_ignores_hangup:
        for _ in range(int(END_LIMIT_S * 20) + 20):
            if os.path.exists(ended_file):
                break
            time.sleep(0.05)
        if not os.path.exists(ended_file):
            os.kill(int(open(ended_file + ".pid").read()), signal.SIGKILL)
            os.waitpid(pid, 0)
            fail("the game still runs %.0f s after its terminal went away" % (time.monotonic() - closed_at))
        os.waitpid(pid, 0)
        ended_at, status = open(ended_file).read().split()
        ended_at, status = float(ended_at), int(status)
    else:
        _, status = os.waitpid(pid, 0)
        ended_at = time.monotonic()
    took = ended_at - closed_at
    how = "under a leader that ignores the hang-up" if leader_ignores_hangup else "as the session's leader"
    print("%s: ended %.3f s after the terminal went away (status %d)" % (how, took, status))
    if took > END_LIMIT_S:
        fail("%s: the game ran on %.3f s after its terminal went away" % (how, took))
    if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal.SIGHUP:
        fail("%s: the game did not end as a hang-up ends it (status %d)" % (how, status))
    # Long enough for a game that spins to have passed days and saved them.
    time.sleep(1.5)
    after = os.stat(dog).st_mtime_ns if os.path.exists(dog) else None
    if after != before:
        fail("%s: the dog was saved after its terminal went away" % how)


def main():
    for leader_ignores_hangup in (True, False):
        with tempfile.TemporaryDirectory() as work:
            run(work, leader_ignores_hangup)
    print("PASS")


main()
