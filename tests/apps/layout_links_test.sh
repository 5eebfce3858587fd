#!/usr/bin/env bash
# A user lays out an installation in a folder of another account (root, as the suite runs) that
# everyone may write, where that account put links to the user's own files and folder, or
# entries of its own, before the user's first layout. The layout stops with one line naming the
# entry; the user's files keep their bytes and modes and nothing is written in the root.
set -euo pipefail
src="$1"; build="$2"
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then echo "needs root and setpriv"; exit 77; fi
. "$src/tests/apps/unprivileged_layout.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
mirror_layout "$src" "$build" "$tmp/mirror"

# The user's own files and folder, where the links point: made afresh for each case.
users_files() {
  mkdir -p "$1/forms"
  printf 'the letter of the user\n' >"$1/letter.txt"
  printf 'the ledger of the user\n' >"$1/ledger.mdb"
  printf 'a form of the user\n' >"$1/forms/own.xlsx"
  cp "$src/install/ExeFile/Dovura.ini" "$1/settings.ini"  # the settings of another installation
  chown -R 65534:65534 "$1"
  chmod 755 "$1" "$1/forms"
  chmod 644 "$1/letter.txt" "$1/forms/own.xlsx" "$1/settings.ini"
  chmod 640 "$1/ledger.mdb"
}

# Each entry under a tree: kind, mode, owner, size, link target; then each file's digest.
state() { find "$1" -printf '%P %y %m %U %s %l\n' | sort; find "$1" -type f -exec sha256sum {} + | sort; }
# A folder of the user's in the root (root may still put a link into it).
users_folder() { mkdir "$1" && chown 65534:65534 "$1"; }

# case: what is planted | the entry named | what is said of it
cases=(
  "program|ExeFile/Dovura|%s there is a link"
  "settings|ExeFile/Dovura.ini|%s there is a link"
  "database|Database/Dovura.mdb|%s there is a link"
  "templates|報表格式|%s there is a link"
  "second name of the settings|ExeFile/Dovura.ini|%s there is a link"
  "second name of the database|Database/Dovura.mdb|%s there is a link"
  "folder of the other account|ExeFile|so does %s there"
  "database of the other account|Database/Dovura.mdb|so does %s there"
)
fail=0
for c in "${cases[@]}"; do
  IFS='|' read -r name entry form <<<"$c"
  r="$tmp/shared-${name// /-}" mine="$tmp/mine-${name// /-}" config="$tmp/config-${name// /-}"
  mkdir -m 777 "$r" "$config"
  users_files "$mine"
  case "$name" in
    program) users_folder "$r/ExeFile"; ln -s "$mine/letter.txt" "$r/ExeFile/Dovura" ;;
    settings) users_folder "$r/ExeFile"; ln -s "$mine/settings.ini" "$r/ExeFile/Dovura.ini" ;;
    database) users_folder "$r/Database"; ln -s "$mine/ledger.mdb" "$r/Database/Dovura.mdb" ;;
    templates) ln -s "$mine/forms" "$r/報表格式" ;;
    "second name of the settings") users_folder "$r/ExeFile"; ln "$mine/settings.ini" "$r/ExeFile/Dovura.ini" ;;
    "second name of the database") users_folder "$r/Database"; ln "$mine/ledger.mdb" "$r/Database/Dovura.mdb" ;;
    "folder of the other account") mkdir -m 777 "$r/ExeFile"; ln -s "$mine/letter.txt" "$r/ExeFile/Dovura" ;;
    "database of the other account") users_folder "$r/Database"; install -m 666 /dev/null "$r/Database/Dovura.mdb" ;;
  esac
  # shellcheck disable=SC2059
  want="The installation folder $r belongs to another account and $(printf "$form" "$r/$entry"): nothing was laid out."
  before_mine="$(state "$mine")"; before_root="$(state "$r")"
  rc=0
  said="$(layout_as_user "$tmp/mirror" "$r" "$config")" || rc=$?
  [ "$rc" != 0 ] || { echo "$name: laid out through the planted entry"; fail=1; }
  [ "$said" = "$want" ] || { echo "$name: said: $said"; fail=1; }
  [ "$(state "$mine")" = "$before_mine" ] || { echo "$name: the user's files changed"; fail=1; }
  [ "$(state "$r")" = "$before_root" ] || { echo "$name: written in the root"; fail=1; }
  [ -z "$(ls -A "$config")" ] || { echo "$name: the setup ran"; fail=1; }
done
[ "$fail" = 0 ] && echo "layout links ok"
exit "$fail"
