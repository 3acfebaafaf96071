#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Tervane contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds the game to its budgets, side by side with a minimal Qt 6 Widgets window.

Builds the game, the minimal window (bench/minimal/) and the `suona` timing tool into one
build tree, starts its own X server (Xvfb) and its own sound server (PulseAudio with a
null sink), then starts each program in turn, alternating, and measures from outside:

  start    process start to its main window mapped (MapNotify seen on the root window)
  memory   VmRSS 3 s after the window is mapped
  idle     utime+stime over the next 10 s of idling (the 20 ms tick running)

and finally times `suona` on its calling thread for each of the game's files and for a
100 MB WAV file. Prints the figures with their budgets; --write-readme also writes them
into bench/README.md.
"""

import argparse
import datetime
import os
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, error as xerror

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.dirname(BENCH_DIR)
README = os.path.join(BENCH_DIR, "README.md")
CLK_TCK = os.sysconf("SC_CLK_TCK")
MIB = 1024 * 1024

START_RATIO_BUDGET = 1.3
MEMORY_BUDGET_MIB = 15.0
IDLE_BUDGET_PERCENT = 0.5
SUONA_BUDGET_US = 1000.0


class BenchError(Exception):
    pass


def log(message):
    print(message, file=sys.stderr, flush=True)


def stop(process, name, grace=5.0):
    """Ends one process we started, by its PID: SIGTERM, then SIGKILL after `grace` s."""
    if process is None or process.poll() is not None:
        return
    try:
        os.kill(process.pid, signal.SIGTERM)
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        log(f"{name} (pid {process.pid}) ignored SIGTERM; killing it")
        os.kill(process.pid, signal.SIGKILL)
        process.wait(timeout=grace)
    except ProcessLookupError:
        process.wait(timeout=grace)


def run_checked(command, deadline, **kwargs):
    try:
        subprocess.run(command, check=True, timeout=deadline, **kwargs)
    except subprocess.TimeoutExpired:
        raise BenchError(f"{command[0]} took longer than {deadline} s")
    except subprocess.CalledProcessError as failure:
        raise BenchError(f"{' '.join(command)} failed with status {failure.returncode}")


def build(build_dir, jobs):
    log(f"Building into {build_dir}")
    run_checked(["cmake", "-S", BENCH_DIR, "-B", build_dir,
                 "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], 300, stdout=subprocess.DEVNULL)
    run_checked(["cmake", "--build", build_dir, "-j", str(jobs)], 900,
                stdout=subprocess.DEVNULL)


class Servers:
    """Xvfb and PulseAudio of our own, in a private runtime folder."""

    def __init__(self, work):
        self.work = work
        self.xvfb = None
        self.pulse = None
        self.display = None
        self.env = None

    def __enter__(self):
        try:
            self._start_xvfb()
            self._start_pulse()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        stop(self.pulse, "pulseaudio")
        stop(self.xvfb, "Xvfb")

    def check(self):
        """Fails when one of our servers has gone: the figures would not hold."""
        for process, name in ((self.xvfb, "Xvfb"), (self.pulse, "pulseaudio")):
            if process.poll() is not None:
                raise BenchError(f"{name} ended (status {process.returncode}) during the run")

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                stderr=open(os.path.join(self.work, "xvfb.log"), "wb"))
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise BenchError("Xvfb did not report its display within 20 s")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise BenchError("Xvfb ended before reporting its display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()

    def _start_pulse(self):
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        socket_path = os.path.join(runtime, "pulse-native")
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": os.environ.get("LANG", "C.UTF-8"),
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "PULSE_RUNTIME_PATH": runtime,
        }
        self.pulse = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
             "--use-pid-file=no", "--log-target=stderr",
             "-L", "module-null-sink sink_name=bench",
             "-L", f"module-native-protocol-unix auth-anonymous=1 socket={socket_path}"],
            env=env, stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(self.work, "pulseaudio.log"), "wb"))
        env["PULSE_SERVER"] = "unix:" + socket_path
        deadline = time.monotonic() + 20
        while True:
            if self.pulse.poll() is not None:
                raise BenchError("pulseaudio ended at once; see its log in " + self.work)
            if os.path.exists(socket_path):
                probe = subprocess.run(["pactl", "info"], env=env, timeout=10,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if probe.returncode == 0:
                    break
            if time.monotonic() > deadline:
                raise BenchError("pulseaudio did not answer within 20 s")
            time.sleep(0.05)
        env["DISPLAY"] = self.display
        env["QT_QPA_PLATFORM"] = "xcb"
        self.env = env


def cpu_ticks(pid):
    """utime + stime of the whole process, its ended threads included, in clock ticks."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def thread_cpu(pid):
    """On-CPU nanoseconds of each live thread, by thread id: (name, ns)."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as comm:
                name = comm.read().strip()
            with open(f"/proc/{pid}/task/{tid}/schedstat") as schedstat:
                ns = int(schedstat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            continue
        threads[tid] = (name, ns)
    return threads


def memory(pid):
    figures = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                figures[key] = int(value.split()[0]) * 1024
    return figures


def sleep_until(moment):
    left = moment - time.monotonic()
    if left > 0:
        time.sleep(left)


class Watcher:
    """Sees every top-level window being mapped on the X server."""

    def __init__(self, display_name):
        self.display = xdisplay.Display(display_name)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.net_wm_pid = self.display.intern_atom("_NET_WM_PID")
        self.display.sync()

    def drain(self):
        while self.display.pending_events():
            self.display.next_event()

    def window_pid(self, window):
        try:
            prop = window.get_full_property(self.net_wm_pid, X.AnyPropertyType)
        except xerror.XError:
            return None
        return prop.value[0] if prop and len(prop.value) else None

    def wait_mapped(self, process, deadline):
        """The monotonic time at which a window of `process` was seen mapped."""
        while True:
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type != X.MapNotify or event.override:
                    continue
                seen = time.monotonic()
                if self.window_pid(event.window) == process.pid:
                    return seen, event.window
            if process.poll() is not None:
                raise BenchError(f"pid {process.pid} ended with status {process.returncode} "
                                 "before showing a window")
            left = deadline - time.monotonic()
            if left <= 0:
                raise BenchError(f"pid {process.pid} showed no window in time")
            select.select([self.display.fileno()], [], [], min(left, 0.5))


def measure_once(name, command, servers, watcher, settle, idle, work, count_threads):
    servers.check()
    watcher.drain()
    logfile = open(os.path.join(work, f"{name}.log"), "ab")
    started = time.monotonic()
    process = subprocess.Popen(command, env=servers.env, cwd=os.path.dirname(command[0]),
                               stdin=subprocess.DEVNULL, stdout=logfile, stderr=logfile)
    try:
        mapped, _ = watcher.wait_mapped(process, started + 30)
        start_ms = (mapped - started) * 1000
        clients = None
        if count_threads:
            # Whether the game reached the sound server (the start sound is playing).
            sleep_until(mapped + 0.5)
            clients = sound_clients(servers.env)
        sleep_until(mapped + settle)
        rss = memory(process.pid)
        if idle <= 0:
            return {"start_ms": start_ms, "rss": rss, "idle_percent": None, "threads": {},
                    "clients": clients}
        ticks0 = cpu_ticks(process.pid)
        threads0 = thread_cpu(process.pid) if count_threads else {}
        t0 = time.monotonic()
        sleep_until(t0 + idle)
        ticks1 = cpu_ticks(process.pid)
        threads1 = thread_cpu(process.pid) if count_threads else {}
        t1 = time.monotonic()
        if process.poll() is not None:
            raise BenchError(f"{name} ended by itself while idling")
        idle_percent = (ticks1 - ticks0) / CLK_TCK / (t1 - t0) * 100
        by_thread = {}
        for tid, (thread_name, ns) in threads1.items():
            before = threads0.get(tid, (thread_name, 0))[1]
            by_thread[thread_name] = by_thread.get(thread_name, 0) + (ns - before)
        by_thread = {k: v / 1e9 / (t1 - t0) * 100 for k, v in by_thread.items()}
        servers.check()
        return {"start_ms": start_ms, "rss": rss, "idle_percent": idle_percent,
                "threads": by_thread, "clients": clients}
    finally:
        stop(process, name)
        logfile.close()


def sound_clients(env):
    listing = subprocess.run(["pactl", "list", "clients"], env=env, timeout=10,
                             capture_output=True, text=True).stdout
    return [name for name in re.findall(r'application\.name = "([^"]*)"', listing)
            if name != "pactl"]


def write_big_wav(path, size_bytes):
    """A 16-bit stereo 44.1 kHz WAV file of `size_bytes` bytes of a quiet square wave."""
    data_bytes = size_bytes - 44
    data_bytes -= data_bytes % 4
    header = (b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVEfmt "
              + struct.pack("<IHHIIHH", 16, 1, 2, 44100, 44100 * 4, 4, 16)
              + b"data" + struct.pack("<I", data_bytes))
    period = struct.pack("<hh", 2000, 2000) * 50 + struct.pack("<hh", -2000, -2000) * 50
    block = period * (MIB // len(period))
    with open(path, "wb") as out:
        out.write(header)
        written = 0
        while written < data_bytes:
            piece = block[:data_bytes - written]
            out.write(piece)
            written += len(piece)


def time_suona(tool, sounds_dir, work, env, rounds):
    big = os.path.join(work, "big.wav")
    write_big_wav(big, 100 * 1000 * 1000)
    files = sorted(os.path.join(sounds_dir, f) for f in os.listdir(sounds_dir)
                   if f.lower().endswith(".wav"))
    # The start sound first, as the game plays it.
    files.sort(key=lambda f: os.path.basename(f) != "inno.wav")
    try:
        done = subprocess.run([tool, "--rounds", str(rounds), "--big", big] + files,
                              env=env, timeout=600, capture_output=True, text=True)
    except subprocess.TimeoutExpired:
        raise BenchError("suona_bench took longer than 600 s")
    if done.returncode != 0:
        raise BenchError(f"suona_bench failed: {done.stderr.strip()}")
    per_file, groups = {}, {}
    for line in done.stdout.splitlines():
        kind, name, calls, median, largest = line.split("\t")
        entry = {"calls": int(calls), "median_us": float(median), "max_us": float(largest)}
        if kind == "file":
            per_file[os.path.basename(name)] = entry
        else:
            groups[name] = entry
    os.remove(big)
    return len(files), per_file, groups


def med(values):
    return statistics.median(values)


def summarise(results):
    out = {}
    for name, runs in results.items():
        out[name] = {
            "start_ms": med([r["start_ms"] for r in runs]),
            "start_min": min(r["start_ms"] for r in runs),
            "start_max": max(r["start_ms"] for r in runs),
            "rss_mib": med([r["rss"]["VmRSS"] for r in runs]) / MIB,
            "anon_mib": med([r["rss"].get("RssAnon", 0) for r in runs]) / MIB,
            "file_mib": med([r["rss"].get("RssFile", 0) for r in runs]) / MIB,
        }
        idle = [r["idle_percent"] for r in runs if r["idle_percent"] is not None]
        if idle:
            out[name]["idle_percent"] = med(idle)
            out[name]["idle_max"] = max(idle)
        on_cpu = [sum(r["threads"].values()) for r in runs if r["threads"]]
        out[name]["on_cpu"] = med(on_cpu) if on_cpu else None
        threads = {}
        for r in runs:
            for thread, percent in r["threads"].items():
                threads.setdefault(thread, []).append(percent)
        out[name]["threads"] = {t: med(v + [0.0] * (len(runs) - len(v)))
                                for t, v in threads.items()}
    return out


def source_revision():
    """", commit X" (with "+changes" for a modified work tree), or nothing outside git."""
    try:
        commit = subprocess.run(["git", "-C", SOURCE_DIR, "rev-parse", "--short", "HEAD"],
                                capture_output=True, text=True, timeout=10)
        changed = subprocess.run(["git", "-C", SOURCE_DIR, "status", "--porcelain",
                                  "--untracked-files=no", "--", "game", "CMakeLists.txt"],
                                 capture_output=True, text=True, timeout=10)
    except (OSError, subprocess.TimeoutExpired):
        return ""
    if commit.returncode != 0:
        return ""
    return f", commit {commit.stdout.strip()}" + ("+changes" if changed.stdout.strip() else "")


def report(summary, suona, runs, cores, reached):
    m, g, lab = summary["minimal"], summary["tervane"], summary["minimal-label"]
    files_count, per_file, groups = suona
    start_ratio = g["start_ms"] / m["start_ms"]
    rss_extra = g["rss_mib"] - m["rss_mib"]
    game, big = groups["game"], groups["big"]
    verdict = lambda ok: "met" if ok else "MISSED"
    slowest = max(per_file.items(), key=lambda kv: kv[1]["max_us"])[0]
    lines = [
        f"Date: {datetime.date.today().isoformat()}{source_revision()}; cores (nproc): {cores}; "
        f"{runs} starts of each program, taken in turn; every figure is a median "
        "over the starts.",
        "",
        "| figure | minimal window | Tervane | ratio | budget | |",
        "| --- | ---: | ---: | ---: | --- | --- |",
        f"| start to window mapped | {m['start_ms']:.1f} ms | {g['start_ms']:.1f} ms "
        f"| {start_ratio:.2f} x minimal | at most {START_RATIO_BUDGET} x minimal "
        f"| {verdict(start_ratio <= START_RATIO_BUDGET)} |",
        f"| resident memory 3 s later | {m['rss_mib']:.1f} MiB | {g['rss_mib']:.1f} MiB "
        f"| {g['rss_mib'] / m['rss_mib']:.2f} x minimal (+{rss_extra:.1f} MiB) "
        f"| at most minimal + {MEMORY_BUDGET_MIB:.0f} MiB "
        f"| {verdict(rss_extra <= MEMORY_BUDGET_MIB)} |",
        f"| CPU over 10 s of idling | {m['idle_percent']:.3f} % | {g['idle_percent']:.3f} % "
        f"| {g['idle_percent'] / IDLE_BUDGET_PERCENT:.2f} x budget "
        f"| under {IDLE_BUDGET_PERCENT} % of one core "
        f"| {verdict(g['idle_percent'] < IDLE_BUDGET_PERCENT)} |",
        f"| `suona`, the game's {files_count} files, largest / median | "
        f"| {game['max_us']:.1f} / {game['median_us']:.1f} us "
        f"| {game['max_us'] / SUONA_BUDGET_US:.3f} x budget | under 1 ms "
        f"| {verdict(game['max_us'] < SUONA_BUDGET_US)} |",
        f"| `suona`, a 100 MB WAV file, largest / median | "
        f"| {big['max_us']:.1f} / {big['median_us']:.1f} us "
        f"| {big['max_us'] / SUONA_BUDGET_US:.3f} x budget | under 1 ms "
        f"| {verdict(big['max_us'] < SUONA_BUDGET_US)} |",
        "",
        f"- Start, fastest to slowest: minimal {m['start_min']:.1f} to {m['start_max']:.1f} ms, "
        f"Tervane {g['start_min']:.1f} to {g['start_max']:.1f} ms.",
        f"- The minimal window with one line of text (`minimal --label`): start "
        f"{lab['start_ms']:.1f} ms ({lab['start_ms'] / m['start_ms']:.2f} x minimal), "
        f"resident memory {lab['rss_mib']:.1f} MiB.",
        f"- Resident memory, anonymous + file-backed: minimal {m['anon_mib']:.1f} + "
        f"{m['file_mib']:.1f} MiB, Tervane {g['anon_mib']:.1f} + {g['file_mib']:.1f} MiB.",
        f"- Idle CPU, largest of the starts: minimal {m['idle_max']:.2f} %, "
        f"Tervane {g['idle_max']:.2f} % (utime + stime count whole clock ticks of "
        f"{1000 // CLK_TCK} ms, {100 / CLK_TCK / 10:.1f} % over 10 s). Tervane's on-CPU "
        f"time as the scheduler counts it: {g['on_cpu']:.2f} %; by thread (median % of one core): "
        + ", ".join(f"{name} {percent:.2f}" for name, percent in
                    sorted(g["threads"].items(), key=lambda kv: -kv[1]) if percent >= 0.005)
        + ".",
        f"- `suona` calls timed: {game['calls']} for the game's files, {big['calls']} for "
        f"the 100 MB file; the slowest single call was for {slowest}.",
        f"- Tervane was a client of the sound server 0.5 s after its window was mapped in "
        f"{reached} of {runs} starts.",
    ]
    return "\n".join(lines)


def write_readme(text):
    with open(README, encoding="utf-8") as current:
        content = current.read()
    begin, end = "<!-- figures -->", "<!-- end of figures -->"
    if begin not in content or end not in content:
        raise BenchError(f"{README} has no {begin} ... {end} block")
    head, rest = content.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(README, "w", encoding="utf-8") as out:
        out.write(head + begin + "\n" + text + "\n" + end + tail)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.path.join(SOURCE_DIR, "build-bench"))
    parser.add_argument("--no-build", action="store_true", help="use the build tree as it is")
    parser.add_argument("--runs", type=int, default=15, help="starts of each program (15)")
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds from window mapped to the memory reading (3)")
    parser.add_argument("--idle", type=float, default=10.0,
                        help="seconds of idling whose CPU time is counted (10)")
    parser.add_argument("--suona-rounds", type=int, default=10)
    parser.add_argument("--write-readme", action="store_true",
                        help="write the figures into bench/README.md")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("--runs must be at least 1")

    for tool in ("Xvfb", "pulseaudio", "pactl", "cmake"):
        if shutil.which(tool) is None:
            raise BenchError(f"{tool} is missing (tools/install-deps.sh test installs it)")
    cores = os.cpu_count() if shutil.which("nproc") is None else int(
        subprocess.run(["nproc"], capture_output=True, text=True, timeout=10).stdout)
    if not args.no_build:
        build(args.build_dir, cores)
    minimal = os.path.join(args.build_dir, "minimal", "minimal")
    programs = {
        "minimal": [minimal],
        "tervane": [os.path.join(args.build_dir, "tervane", "tervane")],
        # For reference only: start and memory, no idling.
        "minimal-label": [minimal, "--label"],
    }
    tool = os.path.join(args.build_dir, "suona_bench")
    sounds_dir = os.path.join(args.build_dir, "tervane", "Tervana")
    for path in [p[0] for p in programs.values()] + [tool]:
        if not os.access(path, os.X_OK):
            raise BenchError(f"{path} is not built")

    work = tempfile.mkdtemp(prefix="tervane-bench-")
    results = {name: [] for name in programs}
    finished = False
    try:
        with Servers(work) as servers:
            watcher = Watcher(servers.display)
            log(f"X display {servers.display}, sound server {servers.env['PULSE_SERVER']}")
            for name, command in programs.items():  # warm-up, not counted
                measure_once(name, command, servers, watcher, 1.0, 0.1, work, False)
            order = list(programs)
            for run in range(args.runs):
                for name in order[run % len(order):] + order[:run % len(order)]:
                    idle = 0 if name == "minimal-label" else args.idle
                    figures = measure_once(name, programs[name], servers, watcher,
                                           args.settle, idle, work, name == "tervane")
                    results[name].append(figures)
                    idle_text = ("" if figures["idle_percent"] is None
                                 else f", idle {figures['idle_percent']:.2f} %")
                    log(f"start {run + 1}/{args.runs} {name}: {figures['start_ms']:.1f} ms, "
                        f"RSS {figures['rss']['VmRSS'] / MIB:.1f} MiB{idle_text}")
            log("Timing suona")
            suona = time_suona(tool, sounds_dir, work, servers.env, args.suona_rounds)
            servers.check()
        finished = True
    finally:
        if finished:
            shutil.rmtree(work, ignore_errors=True)
        else:
            log(f"Logs of the servers and programs kept in {work}")

    reached = sum(1 for r in results["tervane"] if r["clients"])
    text = report(summarise(results), suona, args.runs, cores, reached)
    print(text)
    if args.write_readme:
        write_readme(text)
        log(f"Figures written into {README}")


if __name__ == "__main__":
    try:
        main()
    except BenchError as failure:
        log(f"budgets.py: {failure}")
        sys.exit(1)
