#!/usr/bin/env python3
"""Plankard next to Tiled on the same screen: a 1920 x 1080 background and 200 items.

Plankard gets the image on its command line and 200 text boxes drawn with the
mouse; Tiled gets a map with the same image in an image layer and 200
rectangle objects. For each program and run: the time from launch to the first
drawn frame (Plankard: the background's pixel on the canvas; Tiled: its window
mapped), CPU (utime + stime from /proc, % of one core; the X server's share
apart) over 10 s with the pointer still on the canvas and over 10 s with it
moving every 30 ms, and the peak resident memory (VmHWM). The pointer moves and
clicks through XTest, as a real mouse does. Needs a display, gcc and xdotool:

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/editor/side_by_side.py [build/bin/plankard] [runs]
"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from proc_stats import cpu_seconds, peak_rss_mib, x_server_pid  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MEASURE = 10.0
ITEMS = 200


def write_background(path, w=1920, h=1080):
    """A busy RGB image; its pixel (10, 10) is 0x501e00."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows += bytes(((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def box(i):
    """Item i's canvas rectangle: 20 columns of 10 rows."""
    return 10 + (i % 20) * 32, 10 + (i // 20) * 24, 26, 18


def write_map(path, image):
    objects = "\n".join(
        f'  <object id="{i + 1}" x="{x}" y="{y}" width="{w}" height="{h}"/>'
        for i, (x, y, w, h) in enumerate(box(i) for i in range(ITEMS)))
    with open(path, "w") as f:
        f.write(f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="60" height="34"
     tilewidth="32" tileheight="32" infinite="0" nextlayerid="3" nextobjectid="{ITEMS + 1}">
 <imagelayer id="1" name="background"><image source="{image}" width="1920" height="1080"/></imagelayer>
 <objectgroup id="2" name="items">
{objects}
 </objectgroup>
</map>
""")


POINTER = None  # the xtest_pointer helper, built by main()


def pointer(*steps):
    subprocess.run([POINTER, *map(str, steps)], check=True)


def window_origin(title):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title, "getwindowgeometry"],
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "Position:" in line:
            x, y = line.split("Position:")[1].split("(")[0].strip().split(",")
            return int(x), int(y)
    return 0, 0


def draw_boxes(origin_x, origin_y):
    steps = []
    for i in range(ITEMS):
        x, y, w, h = box(i)
        steps += ["move", origin_x + x, origin_y + y, "sleep", "0.07", "down", "1", "sleep", "0.07",
                  "move", origin_x + x + w, origin_y + y + h, "sleep", "0.07", "up", "1", "sleep", "0.05"]
    pointer(*steps)


def cpu_over(pid, xpid, seconds, moving_over=None):
    """% of one core for the program and the X server over the window."""
    mover = None
    if moving_over:
        x0, y0, w, h = moving_over
        path = []
        for k in range(int(seconds / 0.03) + 20):
            path += ["move", x0 + (k * 7) % w, y0 + (k * 5) % h, "sleep", "0.03"]
        mover = subprocess.Popen([POINTER, *map(str, path)])
        time.sleep(0.3)
    c0, x0c, t0 = cpu_seconds(pid), cpu_seconds(xpid) if xpid else 0, time.monotonic()
    time.sleep(seconds)
    c1, x1c, t1 = cpu_seconds(pid), cpu_seconds(xpid) if xpid else 0, time.monotonic()
    if mover:
        mover.kill()
        mover.wait()
    return 100 * (c1 - c0) / (t1 - t0), 100 * (x1c - x0c) / (t1 - t0)


def measure_and_end(proc, canvas):
    """CPU with the pointer still, then moving over canvas, and peak memory; ends proc."""
    time.sleep(1)
    xpid = x_server_pid()
    still = cpu_over(proc.pid, xpid, MEASURE)
    moving = cpu_over(proc.pid, xpid, MEASURE, canvas)
    peak = peak_rss_mib(proc.pid)
    proc.kill()
    proc.wait()
    return still, moving, peak


def run_plankard(program, image, wait):
    pointer("move", 1200, 1000)
    launched = time.monotonic()
    proc = subprocess.Popen([program, image], stderr=subprocess.DEVNULL)
    drawn = float(subprocess.run([wait, "Plankard v0.2", "13", "13", "501e00"],
                                 capture_output=True, text=True, check=True).stdout)
    ox, oy = window_origin("^Plankard v0.2$")
    draw_boxes(ox + 3, oy + 3)
    canvas = (ox + 40, oy + 40, 600, 480)
    pointer("move", ox + 660, oy + 500)
    return (drawn - launched,) + measure_and_end(proc, canvas)


def run_tiled(map_path, wait):
    pointer("move", 1200, 1000)
    launched = time.monotonic()
    proc = subprocess.Popen(["tiled", map_path], stderr=subprocess.DEVNULL)
    mapped = float(subprocess.run([wait, "Tiled"], capture_output=True, text=True, check=True).stdout)
    time.sleep(3)
    ox, oy = window_origin("Tiled")
    canvas = (ox + 560, oy + 280, 360, 200)  # the map view
    pointer("move", canvas[0] + 10, canvas[1] + 10)
    return (mapped - launched,) + measure_and_end(proc, canvas)


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/bin/plankard")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as folder:
        image = os.path.join(folder, "background.png")
        map_path = os.path.join(folder, "layout.tmx")
        wait = os.path.join(folder, "wait")
        subprocess.run(["gcc", "-O2", "-o", wait, os.path.join(HERE, "side_by_side_wait.c"), "-lX11"], check=True)
        global POINTER
        POINTER = os.path.join(folder, "xtest_pointer")
        subprocess.run(["gcc", "-O2", "-o", POINTER, os.path.join(HERE, "xtest_pointer.c"), "-lX11", "-lXtst"],
                       check=True)
        write_background(image)
        write_map(map_path, image)
        results = {"plankard": [], "tiled": []}
        for _ in range(runs):
            results["plankard"].append(run_plankard(program, image, wait))
            results["tiled"].append(run_tiled(map_path, wait))
        print(f"{'':9} {'start s':>8} {'still %':>8} {'(X) %':>6} {'moving %':>9} {'(X) %':>6} {'peak MiB':>9}")
        medians = {}
        for name, rows in results.items():
            for start, still, moving, peak in rows:
                print(f"{name:9} {start:8.3f} {still[0]:8.2f} {still[1]:6.2f} {moving[0]:9.2f} {moving[1]:6.2f} {peak:9.1f}")
            medians[name] = [statistics.median(v) for v in (
                [r[0] for r in rows], [r[1][0] for r in rows], [r[1][0] + r[1][1] for r in rows],
                [r[2][0] for r in rows], [r[2][0] + r[2][1] for r in rows], [r[3] for r in rows])]
        p, t = medians["plankard"], medians["tiled"]
        print("ratios plankard / tiled (medians): start %.2f, still CPU %.2f (with the X server %.2f), "
              "moving CPU %.2f (with the X server %.2f), peak memory %.2f"
              % tuple(a / b if b else float("nan") for a, b in zip(p, t)))


if __name__ == "__main__":
    main()
