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
  local install="$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends"
  web_quiet "$web_build/apt-install.log" bash -c "$sudo apt-get update -qq && $install ${missing[*]}"
}

# Chromium (PLUMBELLE_CHROMIUM, or chromium on PATH, installed when missing) and Playwright's library (no
# browser download) in the build tree; exports what the scripts under web/test read.
web_prepare_browser() {
  if [ -z "${PLUMBELLE_CHROMIUM:-}" ]; then
    command -v chromium >/dev/null 2>&1 || web_apt_install chromium
    PLUMBELLE_CHROMIUM=$(command -v chromium)
  fi
  [ -x "$PLUMBELLE_CHROMIUM" ] || { web_log "no browser at $PLUMBELLE_CHROMIUM"; return 1; }
  export PLUMBELLE_CHROMIUM
  local node_dir="$web_build/test-node"
  mkdir -p "$node_dir"
  if ! cmp -s "$web_root/web/test/package.json" "$node_dir/package.json" ||
     [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    cp "$web_root/web/test/package.json" "$node_dir/package.json"
    web_quiet "$web_build/npm-install.log" npm install --prefix "$node_dir" --no-audit --no-fund --no-package-lock
  fi
  export NODE_PATH="$node_dir/node_modules${NODE_PATH:+:$NODE_PATH}"
}

# Starts scripts/web/serve on a free port in the background (stopped when the calling script exits) and sets
# web_address to its URL. A second argument serves another build folder than build-web/game.
web_server_pids=()
web_serve_start() {
  local log=$1 dir=${2:-"$web_build/game"}
  python3 -u "$web_root/scripts/web/serve" --port 0 --dir "$dir" >"$log" 2>&1 &
  web_server_pid=$!
  web_server_pids+=("$web_server_pid")
  trap 'kill "${web_server_pids[@]}" 2>/dev/null || true' EXIT
  web_address=""
  local _
  for _ in $(seq 100); do
    web_address=$(sed -n -E 's#.*(http://127\.0\.0\.1:[0-9]+/).*#\1#p' "$log" | head -n 1)
    [ -n "$web_address" ] && return 0
    kill -0 "$web_server_pid" 2>/dev/null || break
    sleep 0.1
  done
  web_log "the web server did not start"
  cat "$log" >&2
  return 1
}
