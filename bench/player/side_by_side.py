#!/usr/bin/env python3
"""Tunelet next to ffplay -nodisp, on the same 30 s WAV and SDL's disk audio driver.

For each program and run: the time from launch to the first sample in the
captured audio and to the first one that is not silent, the CPU it uses while playing (utime + stime from /proc over
20 s, as % of one core; the X server's share is shown apart), and its peak
resident memory (VmHWM). Needs a display (xvfb-run -a) and sox.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/player/side_by_side.py [build/bin/tunelet] [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from proc_stats import cpu_seconds, peak_rss_mib, x_server_pid  # noqa: E402

PLAY_WINDOW = (3.0, 23.0)  # seconds after launch over which CPU is measured


def first_sound_delay(capture, launched, proc, timeout=5.0):
    """Seconds from launch until the capture holds any sample, and one that is not 0."""
    offset = 0
    first_byte = float("nan")
    while time.monotonic() - launched < timeout and proc.poll() is None:
        try:
            with open(capture, "rb") as f:
                f.seek(offset)
                data = f.read()
        except FileNotFoundError:
            data = b""
        usable = len(data) - len(data) % 2
        if usable and first_byte != first_byte:
            first_byte = time.monotonic() - launched
        if any(data[:usable]):
            return first_byte, time.monotonic() - launched
        offset += usable
        time.sleep(0.001)
    return first_byte, float("nan")


def measure(argv, folder, name):
    capture = os.path.join(folder, f"{name}.raw")
    if os.path.exists(capture):
        os.remove(capture)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture)
    xpid = x_server_pid()
    launched = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first_byte, first_sound = first_sound_delay(capture, launched, proc)
    time.sleep(max(0.0, launched + PLAY_WINDOW[0] - time.monotonic()))
    cpu0, x0, t0 = cpu_seconds(proc.pid), cpu_seconds(xpid) if xpid else 0, time.monotonic()
    time.sleep(PLAY_WINDOW[1] - PLAY_WINDOW[0])
    cpu1, x1, t1 = cpu_seconds(proc.pid), cpu_seconds(xpid) if xpid else 0, time.monotonic()
    peak = peak_rss_mib(proc.pid)
    proc.terminate()
    proc.wait()
    return {"first_sample_ms": first_byte * 1000, "first_sound_ms": first_sound * 1000, "cpu_pct": 100 * (cpu1 - cpu0) / (t1 - t0),
            "x_cpu_pct": 100 * (x1 - x0) / (t1 - t0), "peak_mib": peak}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    tunelet = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "bin", "tunelet")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "tone30.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav,
                        "synth", "30", "sine", "440", "vol", "0.5"], check=True)
        programs = {"tunelet": [tunelet, wav],
                    "ffplay": ["ffplay", "-nodisp", "-autoexit", "-loglevel", "quiet", wav]}
        results = {name: [] for name in programs}
        for _ in range(runs):
            for name, argv in programs.items():
                results[name].append(measure(argv, folder, name))
    print(f"{'program':10} {'first sample ms':>16} {'first sound ms':>15} {'CPU % core':>11} "
          f"{'X server %':>11} {'peak MiB':>9}")
    for name, rows in results.items():
        med = {k: statistics.median(r[k] for r in rows) for k in rows[0]}
        print(f"{name:10} {med['first_sample_ms']:16.0f} {med['first_sound_ms']:15.0f} {med['cpu_pct']:11.2f} "
              f"{med['x_cpu_pct']:11.2f} {med['peak_mib']:9.1f}")
    t, f = results["tunelet"], results["ffplay"]
    for key in ("first_sample_ms", "first_sound_ms", "cpu_pct", "peak_mib"):
        ratio = statistics.median(r[key] for r in t) / statistics.median(r[key] for r in f)
        print(f"ratio tunelet/ffplay {key}: {ratio:.2f}")


if __name__ == "__main__":
    main()
