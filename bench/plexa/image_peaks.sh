#!/usr/bin/env bash
# Time and peak memory of loading each hostile picture through the engine,
# each in a process of its own (by path, then from bytes), and of the editor
# given it on its command line (peak once its canvas is up, 8 s in).
#   bench/plexa/image_peaks.sh [BUILD_DIR]   (the editor part needs $DISPLAY)
set -euo pipefail
build=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}
probe="$build/bin/plexa_image_probe"
editor="$build/bin/plankard"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf '%-40s %-7s %-8s %8s %10s\n' picture via outcome ms peak_MiB
while read -r picture; do
  name=$(basename "$picture")
  for via in path bytes; do
    args=("$picture")
    [ "$via" = bytes ] && args=(--bytes "$picture")
    start=$(date +%s%N)
    if line=$(timeout 30 "$probe" "${args[@]}" 2>&1 >/dev/null | tail -n 1); then
      read -r outcome _ _ ms peak _ <<<"$line"
    else
      outcome="no end"; ms=$(( ($(date +%s%N) - start) / 1000000 )); peak="-"
    fi
    printf '%-40s %-7s %-8s %8s %10s\n' "$name" "$via" "$outcome" "$ms" "$peak"
  done
  if [ -n "${DISPLAY:-}" ] && [ -x "$editor" ]; then
    "$editor" "$picture" 2>/dev/null &
    pid=$!
    sleep 8
    peak=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status")
    cpu=$(ps -o cputime= -p "$pid")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    printf '%-40s %-7s %-8s %8s %10s\n' "$name" editor "cpu $cpu" - "$peak"
  fi
done < <("$probe" --write "$folder")
