#!/usr/bin/env python3
"""shopwise-host against a PostgreSQL server that asks for a password: the password is asked for on the
terminal and never echoed, a wrong one is asked for again, without a terminal the refusal is said at
once (no hang), and PGPASSWORD is used without asking.

Usage: host_password_prompt.py SHOPWISE_HOST SERVER_SCRIPT FOLDER"""

import os
import pty
import select
import subprocess
import sys
import time

HOST, SERVER, FOLDER = sys.argv[1:4]
PASSWORD = "Secret1-pw"
PROMPT = b"Password for the database: "
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def on_terminal(args, answers, env=None):
    """Runs the host on a pseudo-terminal, typing each answer after each prompt; its status and output."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(HOST, [HOST] + args, env or os.environ.copy())
    output = b""
    pending = list(answers)
    deadline = time.time() + 60
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 1)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            output += chunk
            if pending and output.count(PROMPT) > len(answers) - len(pending):
                os.write(fd, pending.pop(0).encode() + b"\n")
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), output.decode(errors="replace")


subprocess.run([SERVER, "start", FOLDER, PASSWORD], check=True)
try:
    conninfo = open(os.path.join(FOLDER, "conninfo")).read().strip()
    check(PASSWORD not in conninfo, "the connection string leaves the password out")
    env = {k: v for k, v in os.environ.items() if k not in ("PGPASSWORD", "PGPASSFILE")}
    env["PGPASSFILE"] = os.path.join(FOLDER, "no-pgpass")

    status, said = on_terminal(["--pg", conninfo, "--seed"], [PASSWORD], env)
    check(status == 0, "the password typed on the terminal opens the database (%d: %s)" % (status, said))
    check(said.count("Password for the database: ") == 1, "asked once: " + said)
    check(PASSWORD not in said, "the typed password is not echoed: " + said)

    status, said = on_terminal(["--pg", conninfo, "list"], ["wrong", PASSWORD], env)
    check(status == 0, "a wrong password is asked for again (%d: %s)" % (status, said))
    check(said.count("Password for the database: ") == 2, "asked twice: " + said)
    check("password authentication failed" in said, "the wrong password is said: " + said)
    check("TEN001" in said, "the tenancies are listed: " + said)
    check("wrong" not in said.replace("password authentication failed", ""), "nothing typed is echoed: " + said)

    status, said = on_terminal(["--pg", conninfo, "list"], ["a", "b", "c", "d"], env)
    check(status == 1, "three wrong passwords end the host (%d)" % status)
    check(said.count("Password for the database: ") == 3, "asked three times: " + said)

    started = time.time()
    run = subprocess.run([HOST, "--pg", conninfo, "list"], stdin=subprocess.DEVNULL, capture_output=True,
                         text=True, env=env, timeout=60)
    check(run.returncode == 1, "without a terminal the refusal ends the host (%d)" % run.returncode)
    check("no password supplied" in run.stderr, "the refusal is said: " + run.stderr)
    check(time.time() - started < 30, "without a terminal nothing waits for a password")

    with_variable = dict(env, PGPASSWORD=PASSWORD)
    run = subprocess.run([HOST, "--pg", conninfo, "list"], stdin=subprocess.DEVNULL, capture_output=True,
                         text=True, env=with_variable, timeout=60)
    check(run.returncode == 0 and "TEN001" in run.stdout, "PGPASSWORD is used without asking: " + run.stderr)
finally:
    subprocess.run([SERVER, "stop", FOLDER])

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
