#!/bin/sh
# The game on a disk that takes no writes (a file size limit of 0 refuses every write): the bot
# plays an order, its summary says the game could not be saved, and it exits 1.
#   unwritable_save.sh WORKDIR COMMAND [ARGS...]
set -u
dir=$1
shift
rm -rf "$dir"
trap '' XFSZ
ulimit -f 0
out=$("$@" --autoplay 1 --data-dir "$dir")
status=$?
echo "$out" | tail -3
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1" >&2; exit 1; }
echo "$out" | grep -q "could not be saved" || { echo "the summary does not report it" >&2; exit 1; }
