#!/usr/bin/env bash
# The Windows x86-64 tree: cross-builds with mingw-w64 into build-win/, checks that the outputs import
# only system DLLs and that the module exports only its entry points, runs the tests under Wine, and
# compares what the Windows programs print and render with the Linux ones (from the Linux tree build/,
# which scripts/test.sh builds first; TALVEN_LINUX_TREE names another).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh

dir=build-win
linux_tree=${TALVEN_LINUX_TREE:-build}
linux_render=$linux_tree/host/talven-render
linux_plughost=$linux_tree/host/plughost/plughost
started=$SECONDS

cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/$dir" --parallel "$(nproc)"
built=$SECONDS

# The runtime is linked in statically: a module or program must load on a bare Windows.
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|comctl32|comdlg32|wininet|opengl32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
foreign=0
while IFS= read -r -d '' binary; do
  while IFS= read -r dll; do
    if ! grep -qiE "$system_dlls" <<<"$dll"; then
      echo "$binary imports $dll"
      foreign=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$dir" \( -path "$dir/wineprefix" -o -path '*/CMakeFiles' \) -prune -o \
           \( -name '*.exe' -o -name '*.dll' -o -name '*.aaxplugin' \) -type f -print0)
if [ "$foreign" -ne 0 ]; then
  echo "Windows outputs import non-system DLLs"
  exit 1
fi

# A host finds the module by the seven undecorated ACF names; nothing else of the framework may leak out.
module=$dir/TALVEN.aaxplugin/Contents/x64/TALVEN.aaxplugin
exports=$(x86_64-w64-mingw32-objdump -p "$module" |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')
expected='ACFCanUnloadNow ACFGetClassFactory ACFGetSDKVersion ACFRegisterComponent ACFRegisterPlugin ACFShutdown ACFStartup '
if [ "$exports" != "$expected" ]; then
  echo "$module exports: $exports"
  exit 1
fi

source scripts/wine-session.sh
trap wine_session_stop EXIT
wine_session_start "$dir"

timeout 1800 ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600
tested=$SECONDS

# The Windows renderer against the Linux one: the same samples up to the C libraries' last bits.
compare_render() {
  local name=$1; shift
  local linux_says win_says
  linux_says=$("$linux_render" -o "$dir/render-linux.wav" "$@")
  win_says=$(timeout 300 "${wine_fixed[@]}" wine "$dir/host/talven-render.exe" -o "$dir/render-win.wav" "$@" </dev/null | tr -d '\r')
  echo "render ($name): Linux $linux_says, Windows $win_says"
  [ "$linux_says" = "$win_says" ]
  python3 scripts/compare-renders.py "$dir/render-linux.wav" "$dir/render-win.wav" 1e-6
}
compare_render "default signal"
compare_render "driven, oversampled, every band moved" --set "Drive=12" --set "Oversampling=Oversampling On" \
  --set "Low Gain=6" --set "Low Mid Gain=-4" --set "Mid Gain=5" --set "High Mid Gain=-3" --set "High Gain=4" \
  --set "Trim=-2"

# The module in each platform's bundle, through our host on that platform: the same description, byte for
# byte but for line ends, and the same render of the default signal.
linux_bundle=$linux_tree/TALVEN.aaxplugin
win_bundle=$dir/TALVEN.aaxplugin
"$linux_plughost" describe "$linux_bundle" --json >"$dir/describe-linux.json"
timeout 300 "${wine_fixed[@]}" wine "$dir/host/plughost/plughost.exe" describe "$win_bundle" --json </dev/null | tr -d '\r' \
  >"$dir/describe-win.json"
if ! cmp -s "$dir/describe-linux.json" "$dir/describe-win.json"; then
  echo "plughost describe --json differs between Linux and Windows:"
  diff "$dir/describe-linux.json" "$dir/describe-win.json" | head -40
  exit 1
fi
echo "plughost describe --json: Linux and Windows agree ($(wc -c <"$dir/describe-linux.json") bytes)"
linux_says=$("$linux_plughost" render "$linux_bundle" -o "$dir/plughost-linux.wav")
win_says=$(timeout 300 "${wine_fixed[@]}" wine "$dir/host/plughost/plughost.exe" render "$win_bundle" -o "$dir/plughost-win.wav" \
  </dev/null | tr -d '\r')
echo "plughost render (default signal): Linux $linux_says, Windows $win_says"
[ "$linux_says" = "$win_says" ]
python3 scripts/compare-renders.py "$dir/plughost-linux.wav" "$dir/plughost-win.wav" 1e-6

# The editor in plughost.exe on the session's display, held to the Linux plughost's: the same panel but for
# antialiasing, editors opened and closed twice, two instances side by side.
winpath() { "${wine_fixed[@]}" winepath -w "$1" 2>/dev/null; }
editor_win_png=$root/$dir/editor-win.png
rm -f "$editor_win_png" "$dir/editor-linux.png"
timeout 300 "${wine_fixed[@]}" wine "$dir/host/plughost/plughost.exe" editor "$win_bundle" --seconds 3 --cycles 2 --instances 2 \
  --screenshot "$(winpath "$editor_win_png")" </dev/null >"$dir/editor-win.txt" 2>&1
timeout 120 "$linux_plughost" editor "$linux_bundle" --seconds 3 --screenshot "$dir/editor-linux.png" </dev/null \
  >"$dir/editor-linux.txt" 2>&1
python3 scripts/compare-images.py "$dir/editor-linux.png" "$editor_win_png" 8 0.02
# A relative drag of 59 pixels up on the Mid Gain knob (4 x its 59-pixel travel per full turn) raises it from
# 0.5 to 0.75, inside one gesture.
timeout 120 "${wine_fixed[@]}" wine "$dir/host/plughost/plughost.exe" editor "$win_bundle" --seconds 15 </dev/null \
  >"$dir/editor-drag.txt" 2>&1 &
drag_pid=$!
view=
for _ in $(seq 100); do
  view=$(xwininfo -root -tree | awk '/ 790x213\+/ {print $1; exit}')
  [ -n "$view" ] && break
  sleep 0.2
done
[ -n "$view" ] || { echo "plughost.exe showed no editor"; exit 1; }
sleep 1
xdotool mousemove --window "$view" 418 45
sleep 0.3
xdotool mousedown 1
for step in 5 5 5 5 5 5 5 5 5 5 9; do
  xdotool mousemove_relative -- 0 "-$step"
  sleep 0.05
done
xdotool mouseup 1
wait "$drag_pid"
tr -d '\r' <"$dir/editor-drag.txt" >"$dir/editor-drag.lines"
last=$(grep '^set 13 ' "$dir/editor-drag.lines" | tail -n1)
begins=$(grep -c '^begin 13$' "$dir/editor-drag.lines" || true)
ends=$(grep -c '^end 13$' "$dir/editor-drag.lines" || true)
echo "editor drag: $last ($begins begin, $ends end)"
[ "$last" = "set 13 0.750000" ] && [ "$begins" -ge 1 ] && [ "$begins" = "$ends" ]

# The editor on a 144-dpi display. Wine takes the display's dots per inch from the user's LogPixels, in a
# prefix of its own so that every other test keeps 96.
wine_session_stop
wine_session_start "$dir" "$dir/wineprefix-dpi144"
timeout 120 "${wine_fixed[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f </dev/null >/dev/null 2>&1
dpi_status=0
timeout 300 "${wine_fixed[@]}" wine "$dir/tests/test_graphics_win_window.exe" --gtest_filter='*At144Dpi*' </dev/null \
  >"$dir/dpi144.txt" 2>&1 || dpi_status=$?
tr -d '\r' <"$dir/dpi144.txt"
# skipped counts as failed here: the display must be at 144 dpi
grep -q '^\[       OK \] .*At144Dpi' "$dir/dpi144.txt" || dpi_status=1
[ "$dpi_status" -eq 0 ] || { echo "the editor at 144 dpi failed"; exit 1; }

echo "Windows tree: build $((built - started)) s, tests $((tested - built)) s, renders $((SECONDS - tested)) s"
