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
for t in Report_01 Report_21 Preview_01 Birthday; do
  grep -q "^template made: .*/$t.xlsx\$" <<<"$first" || { echo "not told as made: $t"; exit 1; }
done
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
if grep -q "made:" <<<"$second"; then echo "told as made again: $second"; exit 1; fi
[ "$(stat -c %a "$root/inst")" = 700 ] || { echo "open root left open"; exit 1; }
grep -q elsewhere "$root/inst/ExeFile/Connect.txt" || { echo "Connect.txt replaced"; exit 1; }
sqlite3 "$root/inst/Database/Dovura.mdb" "SELECT count(*) FROM KeepMe;" >/dev/null || { echo "database replaced"; exit 1; }
echo "layout ok"
