#!/usr/bin/env bash
# The whole program with a big capture file: the file opened as File > Open opens it, every tab of its
# capture window shown once ("Packets" with its "Packets" and "Diagnosis" tabs, then the statistics
# tabs), and the process's peak resident memory against the file's size, with the time to done (the
# load and each tab's showing on the user-interface thread). Then the load alone into a document with
# all its statistics, without windows (bench_CaptureFileBench's corpus load on the same file).
#
#   bench/ProgramWithBigFile.sh [BUILD-FOLDER] [FRAMES...]      (default build/release, 1000000 8000000)
#   ZELNA_BIG_DIR=FOLDER  where the files are written and kept (default $TMPDIR or /tmp); a file of
#                         8,000,000 frames takes about 2.5 GB
#   ZELNA_BIG_KEEP=0      deletes each file after its run
#   ZELNA_BIG_WRAP=CMD    runs the program under CMD (a heap profiler: 'heaptrack -o FILE')
#   ZELNA_BIG_LOAD=0      leaves out the load alone
#
# The files hold the shared corpus's real frames in the short-frame mix (a mean under 300 bytes, see
# bench/CorpusCapture.h), repeated as often as the frame count asks, their times rising.
# Targets: the program's peak at most 1.5 times the file, the load alone at most 1.4 times, and the
# time per frame of the largest file within 1.2 times that of the smallest.
# Needs Xvfb; the program runs on its own virtual display with a fresh home folder, its adapter the
# loopback interface (a fresh home would ask for one).
set -u
build=$(cd "${1:-build/release}" && pwd) || exit 2
shift $(($# > 0 ? 1 : 0))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 8000000)
program=$build/zelna
maker=$build/bench/bench_MakeCorpusCapture
loader=$build/bench/bench_CaptureFileBench
for need in "$program" "$maker"; do
  [ -x "$need" ] || { echo "missing $need: build zelna and bench_MakeCorpusCapture first" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 2; }
dir=${ZELNA_BIG_DIR:-${TMPDIR:-/tmp}}
mkdir -p "$dir" || exit 2
work=$(mktemp -d /tmp/zelna-bigfile.XXXXXX)
xvfb=
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -noreset >/dev/null 2>&1 &
xvfb=$!
sleep 1

summary=()
for frames in "${sizes[@]}"; do
  file=$dir/zelna-corpus-$frames-small.pcap
  if [ ! -s "$file" ]; then
    echo "== writing $file"
    "$maker" "$frames" "$file" 3 || exit 1
  fi
  echo "== the program with $frames frames"
  home=$work/home-$frames
  mkdir -p "$home/.config/zelna" "$home/.local/share" "$home/run"
  chmod 700 "$home/run"
  printf '[Network Adapter]\n"ServiceName"="lo"\n"Description"="loopback"\n' >"$home/.config/zelna/zelna.settings"
  env DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_RUNTIME_DIR="$home/run" NO_AT_BRIDGE=1 ZELNA_BENCH_SCENE=open ZELNA_BENCH_FILE="$file" \
    ${ZELNA_BIG_WRAP:-} "$program" >"$work/program-$frames.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 1200); do
    grep -q '^bench: done' "$work/program-$frames.log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  grep '^bench:' "$work/program-$frames.log" | sed 's/^bench: /  /'
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
  done_line=$(grep '^bench: done' "$work/program-$frames.log")
  if [ -z "$done_line" ]; then
    echo "  the program did not finish:"; tail -20 "$work/program-$frames.log"
  fi
  load_line=
  if [ -x "$loader" ] && [ "${ZELNA_BIG_LOAD:-1}" != 0 ]; then
    echo "== the load alone, $frames frames"
    ZELNA_BENCH_LOAD_FILE="$file" "$loader" --benchmark_filter='BM_LoadCorpusFile/format:3' \
      --benchmark_counters_tabular=true 2>/dev/null | tee "$work/load-$frames.log" | sed -n '/^-\{5,\}/,$p'
    load_line=$(grep 'BM_LoadCorpusFile' "$work/load-$frames.log" | tail -1)
  fi
  summary+=("$frames|$done_line|$(awk '/^ *BM_LoadCorpusFile/ {print}' "$work/load-$frames.log" 2>/dev/null)")
  [ "${ZELNA_BIG_KEEP:-1}" = 0 ] && rm -f "$file"
done

# Time per frame at each size, against the first.
echo "== time per frame"
first=
for entry in "${summary[@]}"; do
  frames=${entry%%|*}
  rest=${entry#*|}
  done_line=${rest%%|*}
  seconds=$(sed -n 's/.*done in \([0-9.]*\) s.*/\1/p' <<<"$done_line")
  ratio=$(sed -n 's/.*, \([0-9.]*\) times the file.*/\1/p' <<<"$done_line")
  [ -n "$seconds" ] || continue
  per=$(awk -v s="$seconds" -v f="$frames" 'BEGIN { printf "%.0f", s * 1e9 / f }')
  [ -n "$first" ] || first=$per
  awk -v f="$frames" -v p="$per" -v first="$first" -v r="$ratio" \
    'BEGIN { printf "  %9d frames: %5d ns a frame to done (%.2f times the first size), peak %s times the file\n", f, p, p / first, r }'
done
