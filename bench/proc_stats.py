"""What the side-by-side scripts read of a running process and of the X server."""
import os
import subprocess

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """utime + stime of the process, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def peak_rss_mib(pid):
    """Peak resident memory (VmHWM) in MiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def x_server_pid():
    """The Xvfb serving $DISPLAY, so its share of the CPU can be counted too."""
    display = os.environ.get("DISPLAY", "")
    out = subprocess.run(["pgrep", "-f", f"Xvfb {display}( |$)"], capture_output=True, text=True).stdout
    return int(out.split()[0]) if out.split() else None
