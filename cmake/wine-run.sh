#!/bin/sh
# Runs a Windows program under wine in a given wine prefix: wine-run.sh PREFIX PROGRAM [ARGS...]
#
# The test emulator of the Windows cross build. It keeps one wine server running while tests
# come (it ends 30 s after the last program), so that a program does not wait seconds for
# wine's background processes to end. Those are started once, with no standard streams: a
# background process started by a test itself would inherit the test's output pipe and hold
# the test open.
set -u
prefix=$1
shift
export WINEDEBUG=-all WINEPREFIX="$prefix"
# No .NET and no HTML engine: a new prefix would offer to download them.
export WINEDLLOVERRIDES="mscoree=;mshtml="
{
  flock 9
  # Nothing started here may keep the lock (descriptor 9).
  if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
    # A new server: bring up the prefix (made on first use) and the background processes.
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$prefix.lock"
exec wine "$@" 9>&-
