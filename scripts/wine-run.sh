#!/usr/bin/env bash
# How the Windows tree runs its programs for ctest: under Wine, bounded in time, and a run that fails says
# with which status, so that a program ending before it printed anything still leaves a trace (the low byte
# of a Windows exception code: 5 for an access violation, 0x42 for a DLL that failed to start, ...).
# Without address-space randomisation: see wine_fixed in scripts/wine-session.sh.
timeout --kill-after=10 900 setarch "$(uname -m)" -R wine "$@"
status=$?
if [ "$status" -ne 0 ]; then
  printf 'wine-run: %s ended with status %d (0x%02x)\n' "$1" "$status" "$status" >&2
  # the server's own word on the clients it ended (scripts/wine-session.sh keeps it)
  if [ -s "${WINE_SESSION_SERVER_LOG:-}" ]; then
    echo "wine-run: the Wine server said:" >&2
    tail -n 20 "$WINE_SESSION_SERVER_LOG" >&2
  fi
fi
exit "$status"
