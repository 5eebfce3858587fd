#!/usr/bin/env bash
# scripts/run tells of the long compile only at the first start: in a copy of the repository
# whose build and layout steps are stand-ins.
set -euo pipefail
src="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
repo="$root/repo"
mkdir -p "$repo/scripts"
cp "$src/scripts/run" "$repo/scripts/run"
cat >"$repo/scripts/build" <<'STUB'
#!/usr/bin/env bash
mkdir -p "$DOVURA_BUILD/apps/Dovura" && echo "$DOVURA_TARGETS" >>"$DOVURA_BUILD/built"
[ -e "$DOVURA_BUILD/apps/Dovura/Dovura" ] || install -m 755 /dev/null "$DOVURA_BUILD/apps/Dovura/Dovura"
STUB
printf '#!/usr/bin/env bash\n' >"$repo/scripts/layout"
chmod +x "$repo/scripts/"*
start() { DOVURA_BUILD="$root/build" DOVURA_ROOT="$root/inst" "$repo/scripts/run" 2>&1; }
first="$(start)"
grep -q "the first start compiles the whole system" <<<"$first" || { echo "first start not told: $first"; exit 1; }
second="$(start)"
if grep -q "Building the programs" <<<"$second"; then echo "told with the programs built: $second"; exit 1; fi
# Both starts built (what changed is the build's to find).
[ "$(grep -c "Dovura Corp DownLoad Update dovura-setup" "$root/build/built")" = 2 ] || { echo "not built each start"; exit 1; }
echo "run ok"
