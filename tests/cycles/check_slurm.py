#!/usr/bin/python3
"""The Slurm path of tools/voran-cycles on a real one-node Slurm cluster that this test starts:
munged, slurmctld and slurmd of Debian's munge and slurm-wlm packages, as root, with a key and
a configuration written in the test's own folder (node and controller named by `hostname -s`,
ports of their own, proctrack/linuxproc), stopped by their process ids at the end.

- a deck submitted as a job array of 3 cycles, the tool waiting for it, merges into the same
  means and errors, to the last bit, as the same 3 cycles run on this machine;
- submitted with --no-wait, the tool returns while the array is queued or running, and the
  merge of the folders the jobs wrote, once the array has ended, is the same again;
- a cycle whose task is cancelled (scancel, as the time limit ends it) records SIGTERM and is
  named as cut, the other merged, the options of --sbatch reaching sbatch (the array's time
  limit); the only cycle of an array cancelled leaves nothing to merge; the tool stopped by
  SIGTERM while it waits cancels the array and names the cycles cut and not started; with
  --time-limit also a cycle beyond the time limit of its job (one minute: that case alone takes
  more than a minute, so the quick tests leave it out) is named as cut; no process of the
  cycles is left;
- with no cluster reachable (no configuration source for sbatch) the tool says what is missing
  and what to do instead, and leaves no half-made cycles folder that would block a second try.

The test fails (it is never skipped) when the cluster cannot be started.

usage: check_slurm.py <voran> [--time-limit]
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

import numpy as np

VORAN = os.path.abspath(sys.argv[1])
TIME_LIMIT = sys.argv[2:] == ["--time-limit"]
if sys.argv[2:] not in ([], ["--time-limit"]):
    sys.exit(f"usage: check_slurm.py <voran> [--time-limit], not {sys.argv[1:]}")
HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools")
CYCLES = os.path.join(TOOLS, "voran-cycles")
DECK = os.path.join(HERE, "all_kinds.inp")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return ok


def stop(msg):
    print("FAIL:", msg, flush=True)
    raise SystemExit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("", 0))
        return s.getsockname()[1]


def log_tail(path):
    try:
        return "".join(open(path, errors="replace").readlines()[-15:])
    except OSError:
        return "(no log)"


def same_merge(a, b):
    """The merged folders a and b hold the same files with the same numbers."""
    names = sorted(os.listdir(a))
    if names != sorted(os.listdir(b)) or not names:
        return f"merged files {names} against {sorted(os.listdir(b))}"
    for n in names:
        if n.endswith(".npz"):
            x, y = np.load(os.path.join(a, n)), np.load(os.path.join(b, n))
            for k in x.files:
                if k != "meta" and not np.array_equal(x[k], y[k]):
                    return f"{n}: {k} differs"
        elif open(os.path.join(a, n)).read() != open(os.path.join(b, n)).read():
            return f"{n} differs"
    return None


if os.geteuid() != 0:
    stop("the one-node Slurm cluster of this test runs as root: run the test as root")
for tool in ("munged", "mungekey", "slurmctld", "slurmd", "sbatch", "squeue", "sinfo"):
    if not shutil.which(tool) and not os.path.exists(f"/usr/sbin/{tool}"):
        stop(f"{tool} is not installed (Debian packages munge and slurm-wlm: scripts/setup)")


def tool(name):
    return shutil.which(name) or f"/usr/sbin/{name}"


work = tempfile.mkdtemp(prefix="voran-slurm-test-")
os.chmod(work, 0o700)
# Controller and node are this host by its short name, as slurmd finds itself.
p = subprocess.run(["hostname", "-s"], capture_output=True, text=True)
host = p.stdout.strip() if p.returncode == 0 and p.stdout.strip() else \
    socket.gethostname().split(".")[0]
daemons = []
env = dict(os.environ, SLURM_CONF=os.path.join(work, "slurm.conf"))
try:
    # --- munge: a key of its own and a socket in the test folder ------------------------------
    mdir = os.path.join(work, "munge")
    os.makedirs(mdir, mode=0o700)
    key = os.path.join(mdir, "munge.key")
    p = subprocess.run([tool("mungekey"), "--create", f"--keyfile={key}"], capture_output=True,
                       text=True)
    if p.returncode != 0:
        stop(f"mungekey: {p.stderr}")
    os.chmod(key, 0o600)
    sock = os.path.join(mdir, "munge.socket")
    munged = subprocess.Popen(
        [tool("munged"), "--foreground", "--force", f"--socket={sock}", f"--key-file={key}",
         f"--log-file={mdir}/munged.log", f"--pid-file={mdir}/munged.pid",
         f"--seed-file={mdir}/munged.seed"], stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    daemons.append(("munged", munged))
    for _ in range(100):
        if os.path.exists(sock):
            break
        if munged.poll() is not None:
            stop(f"munged ended with status {munged.returncode}: {log_tail(mdir + '/munged.log')}")
        time.sleep(0.1)
    else:
        stop("munged made no socket in 10 s")

    # --- slurm: controller and node on this host, ports of their own ------------------------
    for d in ("state", "spool", "out"):
        os.makedirs(os.path.join(work, d))
    ncpu = min(2, os.cpu_count() or 1)
    with open(env["SLURM_CONF"], "w") as f:
        f.write(f"""ClusterName=vorantest
SlurmctldHost={host}
SlurmctldPort={free_port()}
SlurmdPort={free_port()}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket={sock}
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
MpiDefault=none
ReturnToService=2
StateSaveLocation={work}/state
SlurmdSpoolDir={work}/spool
SlurmctldPidFile={work}/slurmctld.pid
SlurmdPidFile={work}/slurmd.pid
SlurmctldLogFile={work}/slurmctld.log
SlurmdLogFile={work}/slurmd.log
NodeName={host} CPUs={ncpu} State=UNKNOWN
PartitionName=test Nodes={host} Default=YES MaxTime=INFINITE State=UP
""")
    ctld = subprocess.Popen([tool("slurmctld"), "-D", "-i", "-f", env["SLURM_CONF"]], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    daemons.append(("slurmctld", ctld))
    node = subprocess.Popen([tool("slurmd"), "-D", "-f", env["SLURM_CONF"]], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    daemons.append(("slurmd", node))
    t0 = time.time()
    state = ""
    while time.time() - t0 < 60:
        for name, d in daemons:
            if d.poll() is not None:
                stop(f"{name} ended with status {d.returncode}:\n"
                     f"{log_tail(os.path.join(work, name + '.log'))}")
        q = subprocess.run(["sinfo", "-h", "-o", "%T"], env=env, capture_output=True,
                           text=True)
        state = q.stdout.strip()
        if q.returncode == 0 and state.startswith("idle"):
            break
        time.sleep(0.5)
    else:
        stop(f"the node is not idle after 60 s (state {state!r}):\n"
             f"{log_tail(os.path.join(work, 'slurmctld.log'))}\n"
             f"{log_tail(os.path.join(work, 'slurmd.log'))}")
    print(f"one-node Slurm up on {host} in {time.time() - t0:.1f} s", flush=True)

    # --- no cluster reachable: sbatch without a configuration source -----------------------
    # Without SLURM_CONF and with no system-wide configuration, sbatch finds no controller; the
    # tool says what is missing and what to do, and leaves no cycles folder behind.
    if os.path.exists("/etc/slurm/slurm.conf"):
        stop("this machine has /etc/slurm/slurm.conf: the case of no reachable cluster needs a "
             "machine without a system-wide Slurm configuration")
    lone = {k: v for k, v in env.items() if k != "SLURM_CONF"}
    os.makedirs(os.path.join(work, "nocluster"))
    p = subprocess.run([CYCLES, DECK, "-n", "2", "--slurm", "--voran", VORAN],
                       cwd=os.path.join(work, "nocluster"), env=lone, capture_output=True,
                       text=True, timeout=120)
    check(p.returncode != 0 and "reaches no Slurm cluster" in p.stdout and "-j J" in p.stdout
          and "Traceback" not in p.stdout + p.stderr and
          not os.path.exists(os.path.join(work, "nocluster", "all_kinds-cycles")),
          f"--slurm with no cluster: {p.returncode} {p.stdout}{p.stderr}")
    p = subprocess.run([CYCLES, DECK, "-n", "2", "--slurm", "--voran", VORAN],
                       cwd=os.path.join(work, "nocluster"), env=lone, capture_output=True,
                       text=True, timeout=120)
    check("exists already" not in p.stdout, f"a second try is blocked: {p.stdout}")

    # --- the same 3 cycles through Slurm and on this machine --------------------------------
    runs = {}
    for name in ("slurm", "local", "nowait"):
        os.makedirs(os.path.join(work, name))
    p = subprocess.run([CYCLES, DECK, "-n", "3", "--slurm", "--voran", VORAN],
                       cwd=os.path.join(work, "slurm"), env=env, capture_output=True, text=True,
                       timeout=240)
    check(p.returncode == 0 and "submitted job array" in p.stdout and
          "merged 3 cycles" in p.stdout, f"--slurm: status {p.returncode}\n{p.stdout}{p.stderr}")
    top = os.path.join(work, "slurm", "all_kinds-cycles")
    check(all(os.path.isfile(os.path.join(top, f"slurm-{k}.out")) for k in (1, 2, 3)),
          "the job array's output files slurm-1.out .. slurm-3.out are missing")
    p = subprocess.run([CYCLES, DECK, "-n", "3", "--voran", VORAN],
                       cwd=os.path.join(work, "local"), capture_output=True, text=True)
    check(p.returncode == 0, f"local cycles: {p.stdout}{p.stderr}")
    diff = same_merge(os.path.join(top, "merged"),
                      os.path.join(work, "local", "all_kinds-cycles", "merged"))
    check(diff is None, f"Slurm and local merges differ: {diff}")

    # --- submitted without waiting, merged when the array has ended ------------------------
    p = subprocess.run([CYCLES, DECK, "-n", "3", "-j", "1", "--slurm", "--no-wait",
                        "--voran", VORAN], cwd=os.path.join(work, "nowait"), env=env,
                       capture_output=True, text=True, timeout=60)
    top2 = os.path.join(work, "nowait", "all_kinds-cycles")
    check(p.returncode == 0 and "--merge" in p.stdout and
          not os.path.exists(os.path.join(top2, "merged")),
          f"--no-wait: {p.returncode} {p.stdout}{p.stderr}")
    job = open(os.path.join(top2, "slurm-job")).read().strip()
    t0 = time.time()
    while time.time() - t0 < 180:
        q = subprocess.run(["squeue", "-h", "-j", job], env=env, capture_output=True, text=True)
        if q.returncode == 0 and not q.stdout.strip():
            break
        time.sleep(0.5)
    p = subprocess.run([CYCLES, "--merge", top2], capture_output=True, text=True)
    check(p.returncode == 0, f"--merge after --no-wait: {p.stdout}{p.stderr}")
    diff = same_merge(os.path.join(top2, "merged"),
                      os.path.join(work, "local", "all_kinds-cycles", "merged"))
    check(diff is None, f"the merge after --no-wait differs: {diff}")

    # --- cycles that Slurm ends, and the tool stopped while it waits -------------------------
    # A deck whose cycles take seconds; a cycle's processes are those whose working folder is
    # its folder.
    slow = os.path.join(work, "slow.inp")
    with open(DECK) as f, open(slow, "w") as g:
        g.write(f.read().replace("START          200.0", "START        10000.0"))

    def processes_in(folder):
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                cwd = os.readlink(f"/proc/{pid}/cwd")
            except OSError:
                continue
            if cwd == folder or cwd.startswith(folder + os.sep):
                found.append(int(pid))
        return found

    def running_cycle(top, d, tool_run):
        """Waits until the program of cycle d runs; False after 120 s or when the tool ended."""
        t0 = time.time()
        while time.time() - t0 < 120 and tool_run.poll() is None:
            if processes_in(os.path.join(top, d)) and \
                    os.path.isfile(os.path.join(top, d, "stdout.txt")):
                return True
            time.sleep(0.05)
        return False

    # scancel of the task of cycle 001 (Slurm's time limit ends a task the same way, with
    # SIGTERM): the task records the signal, the tool names the cycle cut and merges the other
    # (the array submitted with a time limit of 5 minutes, which squeue shows for its tasks),
    # or, when it was the only cycle, has nothing to merge
    for name, args in (("cut", ["-n", "2", "-j", "1", "--sbatch=--time=5"]),
                       ("cut_all", ["-n", "1"]), ("stopped", ["-n", "3", "-j", "1"])):
        os.makedirs(os.path.join(work, name))
        top3 = os.path.join(work, name, "slow-cycles")
        tool_run = subprocess.Popen([CYCLES, slow, "--slurm", "--voran", VORAN] + args,
                                    cwd=os.path.join(work, name), env=env, text=True,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if not check(running_cycle(top3, "001", tool_run), f"{name}: cycle 001 never ran"):
            tool_run.kill()
            print(tool_run.communicate()[0])
            continue
        job = open(os.path.join(top3, "slurm-job")).read().strip()
        if name == "cut":
            q = subprocess.run(["squeue", "-h", "-j", job, "-o", "%l"], env=env,
                               capture_output=True, text=True)
            check(q.returncode == 0 and q.stdout.split() and
                  all(t == "5:00" for t in q.stdout.split()),
                  f"--sbatch=--time=5: the array's time limits are {q.stdout!r}")
        if name != "stopped":
            subprocess.run(["scancel", f"{job}_1"], env=env, capture_output=True)
        else:
            tool_run.send_signal(15)  # kill, as a user or the time limit of its own job does
        out = tool_run.communicate(timeout=240)[0]
        q = subprocess.run(["squeue", "-h", "-j", job], env=env, capture_output=True,
                           text=True)
        try:
            status = int(open(os.path.join(top3, "001", "exit-status")).read())
        except (OSError, ValueError):
            status = None
        check(not processes_in(top3) and q.stdout.strip() == "" and status == -15,
              f"{name}: processes left {processes_in(top3)}, queue {q.stdout!r}, cycle 001's "
              f"exit status {status}")
        if name == "cut":
            check(tool_run.returncode == 1 and "slow-cycles/001 was cut by SIGTERM (scancel, "
                  "Slurm's time limit or kill)" in out and "merged 1 cycles" in out and
                  "1 of 2 cycles did not end in order: 001 (was cut by SIGTERM" in out,
                  f"a cycle cancelled in Slurm: {tool_run.returncode} {out}")
        elif name == "cut_all":
            check(tool_run.returncode == 1 and "slow-cycles/001 was cut by SIGTERM" in out and
                  "1 of 1 cycles did not end in order: 001 (was cut by SIGTERM" in out and
                  not os.path.exists(os.path.join(top3, "merged")),
                  f"the only cycle cancelled in Slurm: {tool_run.returncode} {out}")
        else:
            check(tool_run.returncode == 143 and f"job array {job} cancelled" in out and
                  "stopped by SIGTERM: cycles cut: 001; not started: 002, 003; ended: none"
                  in out, f"the tool stopped while it waits: {tool_run.returncode} {out}")

    # Slurm's own time limit (one minute) on a cycle that needs more: the task records SIGTERM,
    # the tool names the cycle cut and has nothing to merge
    if TIME_LIMIT:
        longer = os.path.join(work, "longer.inp")
        with open(DECK) as f, open(longer, "w") as g:
            g.write(f.read().replace("START          200.0", "START      1000000.0"))
        os.makedirs(os.path.join(work, "timelimit"))
        top4 = os.path.join(work, "timelimit", "longer-cycles")
        p = subprocess.run([CYCLES, longer, "-n", "1", "--slurm", "--sbatch=--time=1", "--voran",
                            VORAN], cwd=os.path.join(work, "timelimit"), env=env,
                           capture_output=True, text=True, timeout=300)
        try:
            status = int(open(os.path.join(top4, "001", "exit-status")).read())
        except (OSError, ValueError):
            status = None
        check(p.returncode == 1 and status == -15 and not processes_in(top4) and
              "longer-cycles/001 was cut by SIGTERM (scancel, Slurm's time limit or kill)"
              in p.stdout and "1 of 1 cycles did not end in order: 001 (was cut by SIGTERM" in p.stdout,
              f"a cycle beyond its time limit: {p.returncode}, exit status {status}: {p.stdout}")
finally:
    for name, d in reversed(daemons):
        if d.poll() is None:
            d.terminate()
            try:
                d.wait(timeout=20)
            except subprocess.TimeoutExpired:
                d.kill()
                d.wait()
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("cycles through Slurm: all checks passed")
