#!/usr/bin/env bash
# Installs what is missing, builds the Release program when needed, lets it capture without root
# (file capabilities), and starts it with the arguments given (a capture file to open).
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build pkg-config g++ libgtest-dev libgmock-dev libbenchmark-dev
  libpcap-dev libwiretap-dev libwsutil-dev libglib2.0-dev libzip-dev zlib1g-dev libwxgtk3.2-dev
  ieee-data libcap2-bin iproute2 fonts-dejavu-core)
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else return 1; fi
}
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "zelna needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set); try: xvfb-run ./run.sh" >&2
  exit 1
fi

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target zelna
program=build/release/zelna

# Capture needs CAP_NET_RAW and CAP_NET_ADMIN; the program file gets them, the user never needs root.
if getcap "$program" 2>/dev/null | grep -q cap_net_admin; then
  :
elif as_root setcap cap_net_raw,cap_net_admin=eip "$program" 2>/dev/null; then
  echo "Granted capture rights (CAP_NET_RAW, CAP_NET_ADMIN) to $program"
else
  echo "Could not grant capture rights to $program (setcap needs root and a file system with extended attributes):" \
       "the program starts, but opening a network adapter will fail" >&2
fi

exec "$program" "$@"
