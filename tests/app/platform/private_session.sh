#!/usr/bin/env bash
# Runs a command under a temporary HOME and runtime folder, so that a test
# never reads or writes the keyring or the files of the user running it, in
# one of three sessions:
#   keyring           a private D-Bus session with its own unlocked gnome-keyring
#   no-secret-service a private D-Bus session on which no Secret Service runs
#                     or can be started
#   no-bus            no D-Bus session at all
# Usage: private_session.sh MODE COMMAND [ARGS...]
set -euo pipefail

mode=${1:?usage: private_session.sh keyring|no-secret-service|no-bus COMMAND...}
shift

if [[ "$mode" != --inside ]]; then
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-session.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/home" "$scratch/run"
  chmod 700 "$scratch/run"
  isolated=(env -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL -u DISPLAY
    -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME
    HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" GIT_CONFIG_NOSYSTEM=1)
  status=0
  case "$mode" in
    keyring)
      "${isolated[@]}" dbus-run-session -- "$0" --inside "$@" || status=$?
      ;;
    no-secret-service)
      # A session bus that knows no services to start.
      cat >"$scratch/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
      "${isolated[@]}" dbus-run-session --config-file="$scratch/bus.conf" -- "$@" || status=$?
      ;;
    no-bus)
      "${isolated[@]}" "$@" || status=$?
      ;;
    *)
      echo "private_session.sh: unknown mode $mode" >&2
      exit 2
      ;;
  esac
  exit "$status"
fi

# Inside the keyring session: --unlock creates the login keyring with this
# password and unlocks it.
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
