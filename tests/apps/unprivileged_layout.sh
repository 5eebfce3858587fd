# shellcheck shell=bash
# Sourced by the layout tests that run the layout as the unprivileged user 65534.

# mirror_layout SRC BUILD DIR: the layout script and what it lays out, copied to DIR where that
# user may read them (the checkout may not be).
mirror_layout() {
  local src="$1" build="$2" mirror="$3" p
  mkdir -p "$mirror/scripts" "$mirror/build/apps/setup"
  cp "$src/scripts/layout" "$mirror/scripts/"
  cp -r "$src/install" "$mirror/install"
  for p in Dovura Corp DownLoad Update; do
    mkdir -p "$mirror/build/apps/$p" && cp "$build/apps/$p/$p" "$mirror/build/apps/$p/"
  done
  cp "$build/apps/setup/dovura-setup" "$mirror/build/apps/setup/"
  chmod -R a+rX "$mirror"
}

# layout_as_user MIRROR ROOT CONFIG: the mirrored layout of ROOT run by that user with its
# per-user settings in CONFIG; all it says, on stdout.
layout_as_user() {
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$2" XDG_CONFIG_HOME="$3" \
    "$1/scripts/layout" "$1/build" "$2" 2>&1
}
