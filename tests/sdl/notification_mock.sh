#!/bin/sh
# Runs the desktop notifications' test on a mock notification service on a private session
# bus.   notification_mock.sh TESTS_SDL
set -eu
tests=$1
python=/usr/bin/python3
if ! command -v dbus-run-session >/dev/null 2>&1 || ! "$python" -c 'import dbusmock' 2>/dev/null; then
  echo "dbus-run-session or python3-dbusmock is missing: skipped"
  exit 77
fi
exec dbus-run-session -- sh -c '
  "$1" -m dbusmock --template notification_daemon >/dev/null 2>&1 &
  mock=$!
  trap "kill $mock 2>/dev/null" EXIT
  i=0
  until gdbus introspect --session --dest org.freedesktop.Notifications \
      --object-path /org/freedesktop/Notifications >/dev/null 2>&1; do
    i=$((i + 1))
    if [ "$i" -gt 100 ]; then echo "the mock notification service did not start" >&2; exit 1; fi
    sleep 0.1
  done
  GW_NOTIFY_MOCK=1 "$2" --gtest_filter="DesktopNotificationsTest.*"
' sh "$python" "$tests"
