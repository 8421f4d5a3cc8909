#!/usr/bin/env bash
# check-install.sh [TREE]: installs a built tree (default build-release) into a scratch prefix and packs it as a
# Debian package, then checks both as a user meets them: the installed tools render through the installed
# module (and only through it), and the package's unpacked LV2 bundle passes Debian's lilv-utils.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "$root/${1:-build-release}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
uri=urn:brasswick:talven:stereo

fail() { echo "check-install: $*" >&2; exit 1; }

# the installed tree: files in place, tools finding the module relative to themselves
prefix=$work/prefix
cmake --install "$tree" --prefix "$prefix" >/dev/null
for f in bin/talven-render bin/plughost lib/lv2/TALVEN.lv2/manifest.ttl lib/lv2/TALVEN.lv2/TALVEN.ttl \
  lib/lv2/TALVEN.lv2/TALVEN_lv2.so lib/aax/TALVEN.aaxplugin/Contents/x86_64-linux/TALVEN.aaxplugin; do
  [ -f "$prefix/$f" ] || fail "cmake --install left out $f"
done
[ "$("$prefix/bin/talven-render" -o "$work/installed.wav")" = "latency=16" ] || fail "installed talven-render"
grep -q "names: TALVEN" <<<"$("$prefix/bin/plughost" describe "$prefix/lib/aax/TALVEN.aaxplugin")" ||
  fail "installed plughost"
# without the installed module the tool must not fall back on the build tree's
mv "$prefix/lib/aax" "$work/aax-away"
if "$prefix/bin/talven-render" 2>"$work/err.txt"; then
  fail "installed talven-render rendered without its installed module"
fi
grep -q "$prefix/lib/aax/TALVEN.aaxplugin" "$work/err.txt" || fail "talven-render: $(cat "$work/err.txt")"
echo "install: tools, module and LV2 bundle in place; the tools use the installed module"

# the package: contents, declared dependencies, and the unpacked bundle through lilv-utils
(cd "$work" && cpack -G DEB --config "$tree/CPackConfig.cmake" >/dev/null)
deb=$(ls "$work"/talven_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsndfile1 libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "package does not depend on $lib: $depends"
done
dpkg-deb -x "$deb" "$work/deb"
for f in usr/bin/talven-render usr/bin/plughost usr/lib/lv2/TALVEN.lv2/TALVEN.ttl usr/lib/lv2/TALVEN.lv2/TALVEN_lv2.so \
  usr/lib/aax/TALVEN.aaxplugin/Contents/x86_64-linux/TALVEN.aaxplugin; do
  [ -f "$work/deb/$f" ] || fail "package lacks /$f"
done
if grep -rlF "$tree" "$work/deb" >"$work/baked.txt"; then
  fail "build-tree paths in: $(tr '\n' ' ' <"$work/baked.txt")"
fi
# the unpacked bundle beside the LV2 vocabularies hosts read classes from, and no other plug-ins
mkdir "$work/lv2"
ln -s "$work/deb/usr/lib/lv2/TALVEN.lv2" "$work/lv2/"
for bundle in core port-groups port-props units; do
  ln -s "/usr/lib/lv2/$bundle.lv2" "$work/lv2/"
done
export LV2_PATH=$work/lv2
grep -qx "$uri" <<<"$(lv2ls)" || fail "lv2ls does not list $uri: $(lv2ls)"
lv2info "$uri" >"$work/lv2info.txt" || fail "lv2info $uri"
grep -q "Class: *Equaliser" "$work/lv2info.txt" || fail "lv2info: not an equaliser: $(grep Class: "$work/lv2info.txt")"
lv2apply -i "$work/installed.wav" -o "$work/lv2apply.wav" -c low_gain 6 "$uri" || fail "lv2apply $uri"
[ -s "$work/lv2apply.wav" ] || fail "lv2apply wrote nothing"
[ "$("$work/deb/usr/bin/talven-render" -o "$work/unpacked.wav")" = "latency=16" ] || fail "unpacked talven-render"
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB), Depends: $depends"
