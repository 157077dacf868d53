# Shared settings of the web scripts (sourced, not run). Everything they make stays under the web build tree.
web_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
web_build=${PLUMBELLE_WEB_BUILD:-"$web_root/build-web"}
web_prefix="$web_build/prefix"
web_jobs=$(nproc)

# Debian's emscripten keeps its prebuilt system libraries in a frozen cache; we leave it frozen and only point
# emcc at its JavaScript modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_PKG_CONFIG_PATH="$web_prefix/lib/pkgconfig"

web_log() { printf 'web: %s\n' "$*" >&2; }

# Runs a long command with its output in a log file; shows the tail of the log when it fails.
web_quiet() {
  local log=$1; shift
  if ! "$@" >"$log" 2>&1; then
    web_log "failed: $* (log: $log)"
    tail -n 40 "$log" >&2
    return 1
  fi
}

# Installs Debian packages that are missing (as root, or with sudo).
web_apt_install() {
  local missing=() p status
  for p in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { web_log "please install: ${missing[*]}"; return 1; }
    sudo=sudo
  fi
  web_log "installing ${missing[*]}"
  mkdir -p "$web_build"
  DEBIAN_FRONTEND=noninteractive web_quiet "$web_build/apt-install.log" \
    bash -c "$sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends ${missing[*]}"
}
