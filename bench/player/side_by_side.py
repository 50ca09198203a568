#!/usr/bin/env python3
"""Tunelet next to ffplay -nodisp, on the same files and SDL's disk audio driver.

For each file, program and run: the time from launch to the first sample in the
captured audio and to the first one that is not silent, the CPU it uses while
playing (utime + stime from /proc over 20 s, as % of one core; the X server's
share is shown apart), and its peak resident memory (VmHWM). The files are MP3s
of 60 s, 10 min and 60 min (128 kb/s stereo, made by ffmpeg), or a 30 s WAV
with --wav. With --load, Tunelet then plays the 10 min file once more beside 6
busy cores (stress-ng, or `yes` where it is missing) and the buffer underruns
it counted are shown. Needs a display (xvfb-run -a), ffmpeg (ffplay) and sox.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/player/side_by_side.py [build/bin/tunelet] [runs] [--wav] [--load]
"""
import os
import shutil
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


def measure(argv, folder, name, extra_env=None):
    capture = os.path.join(folder, f"{name}.raw")
    if os.path.exists(capture):
        os.remove(capture)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture, **(extra_env or {}))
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


def make_files(folder, wav_only):
    if wav_only:
        wav = os.path.join(folder, "tone30.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav,
                        "synth", "30", "sine", "440", "vol", "0.5"], check=True)
        return {"30 s WAV": wav}
    files = {}
    for label, seconds in (("60 s MP3", 60), ("10 min MP3", 600), ("60 min MP3", 3600)):
        path = os.path.join(folder, f"tone{seconds}.mp3")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        f"sine=frequency=440:duration={seconds}", "-ac", "2", "-ar", "44100",
                        "-b:a", "128k", path], check=True)
        files[label] = path
    return files


def busy_cores(count):
    if shutil.which("stress-ng"):
        return [subprocess.Popen(["stress-ng", "--cpu", str(count), "--quiet"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    return [subprocess.Popen(["yes"], stdout=subprocess.DEVNULL) for _ in range(count)]


def underruns_under_load(tunelet, path, folder):
    report = os.path.join(folder, "underruns.txt")
    load = busy_cores(6)
    try:
        time.sleep(1.0)
        row = measure([tunelet, path], folder, "loaded", {"PLEXA_UNDERRUN_FILE": report})
    finally:
        for proc in load:
            proc.terminate()
            proc.wait()
    with open(report) as f:
        return int(f.read().split()[1]), row


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    tunelet = args[0] if args else os.path.join(root, "build", "bin", "tunelet")
    runs = int(args[1]) if len(args) > 1 else 3
    with tempfile.TemporaryDirectory() as folder:
        files = make_files(folder, "--wav" in sys.argv)
        results = {}
        for label, path in files.items():
            programs = {"tunelet": [tunelet, path],
                        "ffplay": ["ffplay", "-nodisp", "-autoexit", "-loglevel", "quiet", path]}
            rows = {name: [] for name in programs}
            for _ in range(runs):
                for name, argv in programs.items():
                    rows[name].append(measure(argv, folder, name))
            results[label] = rows
        loaded = None
        if "--load" in sys.argv:
            path = files.get("10 min MP3", next(iter(files.values())))
            loaded = underruns_under_load(tunelet, path, folder)
    print(f"{'file':12} {'program':10} {'first sample ms':>16} {'first sound ms':>15} {'CPU % core':>11} "
          f"{'X server %':>11} {'peak MiB':>9}")
    for label, rows_by_program in results.items():
        for name, rows in rows_by_program.items():
            med = {k: statistics.median(r[k] for r in rows) for k in rows[0]}
            print(f"{label:12} {name:10} {med['first_sample_ms']:16.0f} {med['first_sound_ms']:15.0f} "
                  f"{med['cpu_pct']:11.2f} {med['x_cpu_pct']:11.2f} {med['peak_mib']:9.1f}")
    for label, rows_by_program in results.items():
        t, f = rows_by_program["tunelet"], rows_by_program["ffplay"]
        ratios = []
        for key in ("first_sample_ms", "first_sound_ms", "cpu_pct", "peak_mib"):
            ratios.append(f"{key} {statistics.median(r[key] for r in t) / statistics.median(r[key] for r in f):.2f}")
        print(f"ratio tunelet/ffplay, {label}: " + ", ".join(ratios))
    if loaded:
        count, row = loaded
        print(f"under load of 6 busy cores: {count} buffer underruns; first sound {row['first_sound_ms']:.0f} ms, "
              f"CPU {row['cpu_pct']:.2f} % core")


if __name__ == "__main__":
    main()
