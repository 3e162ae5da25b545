#!/bin/sh
# wine-prefix.sh start|stop PREFIX — the one Wine prefix of a Windows build tree.
# start: creates the prefix on first use (a virtual desktop, so that windows close without waiting
#        for a window manager), then starts a persistent wineserver and Wine's services with their
#        output going nowhere, so later wine calls are fast and leave no pipe open behind them.
# stop:  ends the wineserver and everything running in the prefix.
# Every wine call has a time limit.
set -eu
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all LANG=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"

case "$action" in
start)
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    timeout 180 wine wineboot --init >/dev/null 2>&1
    timeout 60 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    timeout 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1600x1000 /f >/dev/null 2>&1
    # The desktop setting takes effect with the next server.
    timeout 30 wineserver -k || true
  fi
  # A server left over from an interrupted run goes first.
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  timeout 30 wineserver -p </dev/null >/dev/null 2>&1
  timeout 120 wine wineboot </dev/null >/dev/null 2>&1
  echo "wine prefix ready: $WINEPREFIX"
  ;;
stop)
  timeout 30 wineserver -k || true
  echo "wine prefix stopped"
  ;;
*)
  echo "usage: $0 start|stop PREFIX" >&2
  exit 2
  ;;
esac
