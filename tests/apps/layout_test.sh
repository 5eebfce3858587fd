#!/usr/bin/env bash
# Lays out an installation twice: the shipped files appear (and are told) the first time, and the
# second run leaves a changed database and Connect.txt as they are and tells of nothing made.
set -euo pipefail
src="$1"; build="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
# The setup records the installation for the updater in the per-user settings.
export XDG_CONFIG_HOME="$root/config"
first="$("$src/scripts/layout" "$build" "$root/inst")"
# What was made, told once with where it lies: the three databases and the 21 reports, the
# preview and the birthday list.
[ "$first" = "Made: 3 databases in $root/inst/Database, 23 report templates in $root/inst/報表格式" ] ||
  { echo "not told once what was made: $first"; exit 1; }
for f in ExeFile/Connect.txt ExeFile/Dovura.ini Database/Dovura.mdb Database/Add_New_Table.mdb \
         Database/Data.mdb 報表格式/Report_01.xlsx 報表格式/Birthday.xlsx; do
  [ -s "$root/inst/$f" ] || { echo "missing: $f"; exit 1; }
done
for p in Dovura Corp DownLoad Update; do
  [ -x "$root/inst/ExeFile/$p" ] || { echo "missing program: $p"; exit 1; }
done
grep -qx "InstallPath=$root/inst" "$root/config/Dravik/Fenwarra.conf" || { echo "install path not recorded"; exit 1; }
for d in Report 分析報表 說明 上傳 下載 更新/伺服器 更新/本機 更新/本次更新 銷帳資料/已銷帳資料; do
  [ -d "$root/inst/$d" ] || { echo "missing folder: $d"; exit 1; }
done
# The root holds the school's data: the owner's alone, also when it was open before.
[ "$(stat -c %a "$root/inst")" = 700 ] || { echo "root not owner-only"; exit 1; }
for f in Database/Dovura.mdb Database/Data.mdb ExeFile/Dovura.ini; do
  [ "$(stat -c %a "$root/inst/$f")" = 600 ] || { echo "not owner-only: $f"; exit 1; }
done
echo "APP.PATH=elsewhere" > "$root/inst/ExeFile/Connect.txt"
sqlite3 "$root/inst/Database/Dovura.mdb" "CREATE TABLE KeepMe(x TEXT);"
chmod 755 "$root/inst"
second="$("$src/scripts/layout" "$build" "$root/inst")"
# Nothing made the second time: nothing told.
[ -z "$second" ] || { echo "told with nothing made: $second"; exit 1; }
[ "$(stat -c %a "$root/inst")" = 700 ] || { echo "open root left open"; exit 1; }
grep -q elsewhere "$root/inst/ExeFile/Connect.txt" || { echo "Connect.txt replaced"; exit 1; }
sqlite3 "$root/inst/Database/Dovura.mdb" "SELECT count(*) FROM KeepMe;" >/dev/null || { echo "database replaced"; exit 1; }

# A user laying out in a folder of another account that everyone may write (as root makes a
# shared one): laid out all the same, and told once that it is not private.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$root"
  . "$src/tests/apps/unprivileged_layout.sh"
  mirror_layout "$src" "$build" "$root/mirror"
  shared="$root/shared"
  mkdir -m 777 "$shared"
  said="$(layout_as_user "$root/mirror" "$shared" "$shared/config")" || { echo "layout stopped on a shared root: $said"; exit 1; }
  [ "$(grep -c "could not be made private" <<<"$said")" = 1 ] || { echo "not told once it is not private: $said"; exit 1; }
  [ "$(stat -c '%a %u' "$shared")" = "777 0" ] || { echo "shared root changed"; exit 1; }
  for f in ExeFile/Dovura ExeFile/Connect.txt Database/Dovura.mdb 報表格式/Report_01.xlsx; do
    [ -s "$shared/$f" ] || { echo "not laid out on a shared root: $f"; exit 1; }
  done
  [ "$(stat -c '%a %u' "$shared/Database/Dovura.mdb")" = "600 65534" ] || { echo "database not the user's alone"; exit 1; }
  # Every start lays out again: what the user's first layout made there stops nothing.
  said="$(layout_as_user "$root/mirror" "$shared" "$shared/config")" || { echo "second layout on a shared root stopped: $said"; exit 1; }
  [ "$said" = "The installation folder $shared belongs to another account: it could not be made private (readable by its owner alone)." ] ||
    { echo "second layout on a shared root: $said"; exit 1; }
fi
echo "layout ok"
