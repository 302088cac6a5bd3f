#!/usr/bin/env bash
# What the whole program costs, thread by thread, measured from /proc/PID/task/TID/stat over 30 s:
#   idle     the Network Statistics window with every tab shown once, ending on "Charts", and the
#            dashboard shown; an open adapter that carries no traffic
#   nodes    the Network Statistics window on its "Nodes" tab in the maximised main window (under a
#            window manager), after a burst of 175,000 frames between 500 hosts: the lists full, the
#            adapter quiet again while it is measured
#   capture  a capture window open while frames arrive at 500,000 a second
# For each thread: its share of one core, its wake-ups a second (voluntary context switches), and for
# the user-interface thread how often it waited for a lock another thread held.
#
#   sudo bench/ProgramAtRest.sh [BUILD-FOLDER] [idle|nodes|capture|all]     (default build/check, all)
#   ZELNA_REST_SECONDS=30 ZELNA_REST_RATE=500000 ZELNA_REST_SETTLE=12 change the measurement;
#   ZELNA_REST_BURST=175000 ZELNA_REST_BURST_RATE=50000 the burst before the nodes state;
#   ZELNA_REST_SHOTS=FOLDER keeps a screenshot of each state
#
# Needs root (network namespaces, capture rights), the ip tool and Xvfb. The program runs in a network
# namespace of its own on one end of a veth pair, with a fresh home folder, on its own virtual display;
# bench_SendFrames sends into the other end. The program reaches its state by itself
# (ZELNA_BENCH_SCENE, see application/gui/BenchScene.cpp) the way a user's commands take it there.
set -u
build=$(cd "${1:-build/check}" && pwd) || exit 2
which=${2:-all}
seconds=${ZELNA_REST_SECONDS:-30}
rate=${ZELNA_REST_RATE:-500000}
settle=${ZELNA_REST_SETTLE:-12}
burst=${ZELNA_REST_BURST:-175000}
burstRate=${ZELNA_REST_BURST_RATE:-50000}
program=$build/zelna
sender=$build/bench/bench_SendFrames
for need in "$program" "$sender"; do
  [ -x "$need" ] || { echo "missing $need: build the program and bench_SendFrames first" >&2; exit 2; }
done
[ "$(id -u)" = 0 ] || { echo "needs root (network namespaces)" >&2; exit 2; }
command -v ip >/dev/null && command -v Xvfb >/dev/null || { echo "needs the ip tool and Xvfb" >&2; exit 2; }

ticks=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/zelna-rest.XXXXXX)
nsA=zrest-a-$$
nsB=zrest-b-$$
xvfb=
wm=
pid=
senderPid=

cleanup() {
  [ -n "$senderPid" ] && kill "$senderPid" 2>/dev/null
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$pid" 2>/dev/null
  fi
  pid=
  ip netns del "$nsA" 2>/dev/null
  ip netns del "$nsB" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  wm=
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  xvfb=
}
trap 'cleanup; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM

# The link: quiet (no IPv6, so no solicitations), so that idle means no frames at all.
makeLink() {
  ip netns add "$nsA" && ip netns add "$nsB" || return 1
  for ns in "$nsA" "$nsB"; do
    ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
  done
  ip -n "$nsA" link add zrest0 type veth peer name zrest1 netns "$nsB" &&
    ip -n "$nsA" addr add 10.213.7.1/24 dev zrest0 && ip -n "$nsB" addr add 10.213.7.2/24 dev zrest1 &&
    ip -n "$nsA" link set zrest0 up && ip -n "$nsB" link set zrest1 up
}

# One line per thread: tid, CPU ticks, voluntary switches, name (spaces as _).
sample() {
  local task stat rest fields
  for task in /proc/"$pid"/task/*; do
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    rest=${stat##*) }
    read -r -a fields <<<"$rest"
    printf '%s %s %s %s\n' "${task##*/}" $((fields[11] + fields[12])) \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null)" "$(tr ' ' _ <"$task/comm" 2>/dev/null)"
  done
}

processTicks() {
  local stat rest fields
  stat=$(cat /proc/"$pid"/stat) || return
  rest=${stat##*) }
  read -r -a fields <<<"$rest"
  echo $((fields[11] + fields[12]))
}

lockWaits() {
  kill -USR1 "$pid"
  sleep 0.5
  grep 'user-interface thread lock waits' "$work/$1.log" | tail -1 | sed 's/.*waits: //'
}

measure() {
  local scene=$1 display=$2
  local home=$work/home-$scene
  mkdir -p "$home/.config/zelna" "$home/.local/share" "$home/run"
  chmod 700 "$home/run"
  printf '[Network Adapter]\n"ServiceName"="zrest0"\n"Description"="veth of the benchmark"\n' \
    >"$home/.config/zelna/zelna.settings"
  ip netns exec "$nsA" env DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" NO_AT_BRIDGE=1 ZELNA_BENCH_SCENE="$scene" \
    "$program" >"$work/$scene.log" 2>&1 &
  pid=$!
  if [ "$scene" = capture ]; then
    ip netns exec "$nsB" "$sender" zrest1 "$rate" $((settle + seconds + 10)) >"$work/sender.log" 2>&1 &
    senderPid=$!
  fi
  # The nodes state: the burst once the window follows the adapter, then the quiet that is measured.
  if [ "$scene" = nodes ]; then
    sleep "$settle"
    ip netns exec "$nsB" "$sender" zrest1 "$burstRate" "$(awk -v n="$burst" -v r="$burstRate" 'BEGIN { print n / r }')" \
      >"$work/sender.log" 2>&1
    sed 's/^/  /' "$work/sender.log"
  fi
  sleep "$settle"
  kill -0 "$pid" 2>/dev/null || { echo "the program ended early:"; cat "$work/$scene.log"; return 1; }

  local waitsBefore waitsAfter before after processBefore processAfter
  waitsBefore=$(lockWaits "$scene")
  processBefore=$(processTicks)
  before=$(sample)
  sleep "$seconds"
  after=$(sample)
  # ZELNA_REST_SHOTS=FOLDER keeps a screenshot of each state measured (ImageMagick's import).
  [ -n "${ZELNA_REST_SHOTS:-}" ] && DISPLAY=":$display" import -window root "$ZELNA_REST_SHOTS/$scene.png"
  processAfter=$(processTicks)
  waitsAfter=$(lockWaits "$scene")

  echo "== $scene: $seconds s, share of one core per thread"
  join <(sort -k1,1 <<<"$before") <(sort -k1,1 <<<"$after") |
    awk -v pid="$pid" -v ticks="$ticks" -v seconds="$seconds" '
      { name = $7; gsub("_", " ", name)
        if ($1 == pid) name = name " (user interface)"
        cpu = ($5 - $2) * 100 / ticks / seconds; wakes = ($6 - $3) / seconds
        printf "%f\t  %-8s %-34s %6.2f %%  %8.1f wake-ups/s\n", cpu, $1, name, cpu, wakes }' | sort -rn | cut -f2-
  awk -v b="$processBefore" -v a="$processAfter" -v ticks="$ticks" -v seconds="$seconds" \
    'BEGIN { printf "  whole process                               %6.2f %%\n", (a - b) * 100 / ticks / seconds }'
  awk -v b="${waitsBefore%%,*}" -v a="${waitsAfter%%,*}" -v bt="${waitsBefore#*, }" -v at="${waitsAfter#*, }" \
    'BEGIN { printf "  user-interface thread lock waits: %d (%.3f ms)\n", a - b, at - bt }'
  if [ "$scene" = capture ]; then
    kill "$senderPid" 2>/dev/null
    wait "$senderPid" 2>/dev/null
    senderPid=
  fi
  # A capture window with frames in it asks whether to save them: the program is not waited for.
  kill -TERM "$pid"
  for _ in $(seq 1 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

makeLink || { echo "could not make the veth pair" >&2; exit 1; }
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -noreset >/dev/null 2>&1 &
xvfb=$!
sleep 1
# The nodes state is measured in a maximised window, which takes a window manager.
measureNodes() {
  command -v openbox >/dev/null || { echo "needs openbox for the maximised window of the nodes state" >&2; return 1; }
  DISPLAY=":$display" openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  measure nodes "$display"
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  wm=
}
case "$which" in
  idle) measure statistics "$display" ;;
  nodes) measureNodes ;;
  capture) measure capture "$display" ;;
  *) measure statistics "$display" && measureNodes && measure capture "$display" ;;
esac
