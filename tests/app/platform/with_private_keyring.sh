#!/usr/bin/env bash
# Runs a command inside a private D-Bus session that has its own unlocked
# gnome-keyring, under a temporary HOME and runtime folder, so that a test
# never reads or writes the keyring of the user running it.
set -euo pipefail

if [[ "${1:-}" != "--inside" ]]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-keyring.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/home" "$scratch/run"
  chmod 700 "$scratch/run"
  status=0
  env -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL -u XDG_DATA_HOME \
    -u XDG_CONFIG_HOME -u XDG_CACHE_HOME \
    HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" GIT_CONFIG_NOSYSTEM=1 \
    dbus-run-session -- "$0" --inside "$@" || status=$?
  exit "$status"
fi
shift

# --unlock creates the login keyring with this password and unlocks it.
printf 'orvane-test\n' | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >"$XDG_RUNTIME_DIR/keyring.log" 2>&1 &
keyring=$!
trap 'kill "$keyring" 2>/dev/null || true; wait "$keyring" 2>/dev/null || true' EXIT

for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q 'boolean true'; then
    "$@"
    exit
  fi
  sleep 0.1
done
echo "gnome-keyring did not start:" >&2
cat "$XDG_RUNTIME_DIR/keyring.log" >&2
exit 1
