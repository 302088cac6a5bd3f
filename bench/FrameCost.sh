#!/usr/bin/env bash
# What one frame costs the engine's live path, counted rather than timed: the frame-cost driver
# (bench/cost/FrameCostDriver.cpp: the engine on a replay of the service traffic, 500 hosts in random
# pairs, its intake and processing step driven read after read) runs under callgrind with a simulated
# cache of 32 KB first-level instruction and data caches and a 1 MB last-level cache, collecting only
# inside the intake of a read (CCaptureEngine::OnFrames, which runs CNetworkIntake::OnFrames and puts
# the frames into the frame queue) and the processing of a batch (CCaptureProcessor::ProcessBatch).
# Prints per frame the instructions, the first-level misses (instruction and data) and the last-level
# misses (instruction and data), for 60-byte frames and for the size mix, and the functions that
# cost the most. Counts do not move with the machine's load as times do.
#
# Usage: bench/FrameCost.sh [build folder (build/release)] [frames (200000)] [sizes: 60 mix]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
frames=${2:-200000}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(60 mix)
driver=$build/bench/bench_FrameCostDriver
[ -x "$driver" ] || driver=$build/bench_FrameCostDriver
if [ ! -x "$driver" ]; then
  echo "no $build/bench_FrameCostDriver: build it first (cmake --build $build --target bench_FrameCostDriver)" >&2
  exit 1
fi
command -v valgrind >/dev/null || { echo "valgrind is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Frame cost of the live path (intake of a read + processing of a batch), service traffic of 500 hosts"
echo "in random pairs, $frames frames after two rounds that fill the tables; callgrind, I1/D1 32 KB, LL 1 MB"
for size in "${sizes[@]}"; do
  out=$work/callgrind.$size
  valgrind --tool=callgrind --cache-sim=yes --I1=32768,8,64 --D1=32768,8,64 --LL=1048576,16,64 \
    --collect-atstart=no --toggle-collect='CNetworkIntake::OnFrames(*' \
    --toggle-collect='CCaptureProcessor::ProcessBatch(*' \
    --callgrind-out-file="$out" "$driver" "$size" "$frames" >"$work/driver.$size" 2>"$work/valgrind.$size" || {
    cat "$work/valgrind.$size" >&2
    exit 1
  }
  dump=$(grep -l '^desc: Trigger: Client Request: measured' "$out"* | head -1)
  [ -n "$dump" ] || { echo "callgrind wrote no dump of the measured frames" >&2; exit 1; }
  cat "$work/driver.$size"
  python3 - "$dump" "$frames" "$size" <<'PY'
import re, sys
path, frames, size = sys.argv[1], int(sys.argv[2]), sys.argv[3]
names, events, self_cost = {}, [], {}
fn, skip_next = None, False
def name_of(ref):
    m = re.match(r'\((\d+)\)(?: (.*))?$', ref)
    if not m:
        return ref
    if m.group(2) is not None:
        names[m.group(1)] = m.group(2)
    return names.get(m.group(1), ref)
for line in open(path):
    line = line.rstrip('\n')
    if line.startswith('events:'):
        events = line.split()[1:]
    elif line.startswith('fn='):
        fn = name_of(line[3:])
        self_cost.setdefault(fn, [0] * len(events))
    elif line.startswith('cfn='):
        name_of(line[4:])
    elif line.startswith('calls='):
        skip_next = True
    elif line and (line[0].isdigit() or line[0] in '+-*'):
        if skip_next:
            skip_next = False
            continue
        values = [int(v) for v in line.split()[1:]]
        cost = self_cost[fn]
        for i, v in enumerate(values):
            cost[i] += v
total = [sum(c[i] for c in self_cost.values()) for i in range(len(events))]
e = {name: total[i] for i, name in enumerate(events)}
def misses(cost, keys):
    return sum(cost[events.index(k)] for k in keys if k in events)
first = ('I1mr', 'D1mr', 'D1mw')
last = ('ILmr', 'DLmr', 'DLmw')
print(f"{size}: per frame {e['Ir'] / frames:.0f} instructions, {misses(total, first) / frames:.1f} first-level misses "
      f"(data {misses(total, ('D1mr', 'D1mw')) / frames:.1f}), {misses(total, last) / frames:.2f} last-level misses "
      f"(data {misses(total, ('DLmr', 'DLmw')) / frames:.2f})")
print(f"Top functions ({size}), per frame: instructions, first-level misses, last-level misses, share of instructions")
ranked = sorted(self_cost.items(), key=lambda item: -item[1][0])
for name, cost in ranked[:18]:
    if cost[0] == 0:
        break
    short = re.sub(r'\((?!anonymous).*', '', name)[:110]
    print(f"  {cost[0] / frames:7.0f} {misses(cost, first) / frames:6.1f} {misses(cost, last) / frames:6.2f}"
          f"  {100 * cost[0] / total[0]:5.1f}%  {short}")
print("Top functions by last-level misses, per frame")
for name, cost in sorted(self_cost.items(), key=lambda item: -misses(item[1], last))[:10]:
    if misses(cost, last) == 0:
        break
    print(f"  {misses(cost, last) / frames:6.2f}  {re.sub(r'[(](?!anonymous).*', '', name)[:110]}")
PY
done
