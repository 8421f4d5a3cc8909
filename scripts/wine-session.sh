# Sourced by scripts/test-windows.sh (and by hand, to run Windows tests of a tree under Wine):
#   source scripts/wine-session.sh; wine_session_start build-win; ctest --test-dir build-win ...; wine_session_stop
#
# Every helper process of the Wine session is started here, with output of its own, and lives through the
# whole run: a helper that a test starts inherits that test's output pipe, and ctest then waits for the
# helper to end long after the test passed. The helpers are the server, the prefix's services and the
# desktop (with its explorer.exe), which Wine otherwise opens for the first program using windows, the
# clipboard or timers and closes a second after its last user, whatever test started it.

wine_session_xvfb_pid=
wine_session_keeper_pid=

# Every Wine program starts through this, without address-space randomisation. Debian's wine64 has no
# preloader to reserve Windows' fixed addresses before the C library starts: the kernel puts its heap
# anywhere in the gigabyte above the loader (0x7d000000), and about one start in five thousand the heap
# covers 0x7ffe0000, where Wine maps the shared user data. Wine then ends with status 1 before the program
# starts ("failed to map the shared user data", an error that WINEDEBUG=-all hides). Without randomisation
# the heap follows the loader, 44 MB below. Children started by a Wine program inherit it.
wine_fixed=(setarch "$(uname -m)" -R)

# wine_session_start TREE [PREFIX]: a display, the prefix (TREE/wineprefix unless given), its server,
# services and desktop
wine_session_start() {
  local tree=$1
  mkdir -p "${2:-$tree/wineprefix}"
  export WINEPREFIX="$(cd "${2:-$tree/wineprefix}" && pwd)" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # A display of our own: Wine's desktop, windows and clipboard need one, and none may be there.
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" </dev/null >/dev/null 2>&1 &
  wine_session_xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
  if [ "$DISPLAY" = ":" ]; then
    echo "Xvfb did not start"
    return 1
  fi
  # One persistent server for the whole run: without it every program pays the server's start-up. What
  # it says goes to a log of its own: a client it ends for a protocol error gets status 1 and says nothing.
  export WINE_SESSION_SERVER_LOG="$WINEPREFIX.server.log"
  wineserver -k >/dev/null 2>&1 || true
  : >"$WINE_SESSION_SERVER_LOG"
  wineserver -p </dev/null >>"$WINE_SESSION_SERVER_LOG" 2>&1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 300 "${wine_fixed[@]}" wineboot -i </dev/null >/dev/null 2>&1
  fi
  # The first program of a server session starts the session's helpers (wineboot, services, desktop), which
  # inherit its output: nothing of theirs may reach the caller's pipe. Run alone, it also lets them come up
  # before anything else starts (two programs starting together on a fresh server can hang).
  # A crashing program must fail its test, not wait on a dialog, and with no debugger to attach it exits
  # with its exception code (the automatic debugger sometimes ends it with status 0). Without a window
  # manager Wine would wait on each destroyed window; it draws its own frames instead.
  timeout 120 "${wine_fixed[@]}" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1
  timeout 120 "${wine_fixed[@]}" wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d false /f \
    </dev/null >/dev/null 2>&1
  timeout 120 "${wine_fixed[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  # The desktop, held open until wine_session_stop.
  local ready
  ready=$(mktemp)
  "${wine_fixed[@]}" wine "$tree/tests/wine_desktop_keeper.exe" </dev/null >"$ready" 2>/dev/null &
  wine_session_keeper_pid=$!
  for _ in $(seq 300); do grep -q ready "$ready" && break; sleep 0.1; done
  if ! grep -q ready "$ready"; then
    rm -f "$ready"
    echo "Wine's desktop did not come up"
    return 1
  fi
  rm -f "$ready"
}

# The helpers end by our own signal: their exit status is not the run's (the caller may run under set -e).
wine_session_stop() {
  if [ -n "$wine_session_keeper_pid" ]; then
    kill "$wine_session_keeper_pid" 2>/dev/null || true
    wait "$wine_session_keeper_pid" 2>/dev/null || true
  fi
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$wine_session_xvfb_pid" ]; then
    kill "$wine_session_xvfb_pid" 2>/dev/null || true
    wait "$wine_session_xvfb_pid" 2>/dev/null || true
  fi
  wine_session_keeper_pid= wine_session_xvfb_pid=
  return 0
}
