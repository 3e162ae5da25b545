#!/usr/bin/env bash
# with-keyring.sh COMMAND [ARGS...]
# Runs COMMAND inside a private D-Bus session with an unlocked secret-service keyring in a fresh,
# throw-away HOME, so a test reaches a real credential store without touching the user's own. There is
# no display inside: a keyring that is not unlocked fails at once instead of waiting on a password prompt.
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  for tool in dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || { echo "with-keyring: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
  done
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  mkdir -m 700 "$home/runtime"
  export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/runtime"
  unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
  status=0
  dbus-run-session -- "$0" --inside "$@" || status=$?
  exit "$status"
fi

shift
# On a fresh HOME this creates the "login" keyring with this password and unlocks it.
eval "$(printf '%s' "veltrane-test-keyring" | gnome-keyring-daemon --unlock --components=secrets)"
exec "$@"
