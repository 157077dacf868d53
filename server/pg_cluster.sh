#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder, for scripts/server --postgres, the tests and the load test.
#   pg_cluster.sh start DIR PORT   creates the cluster on first use (as the postgres user when run as root),
#                                  starts it on 127.0.0.1:PORT and prints its database URL
#   pg_cluster.sh stop DIR
#   pg_cluster.sh restart DIR
# The cluster listens on loopback only and wants a password (kept in DIR/password, readable by its owner).
set -euo pipefail
# PLUMBELLE_PG_OPTIONS adds server settings at start ("-c max_wal_size=4GB ...").
PLUMBELLE_PG_OPTIONS=${PLUMBELLE_PG_OPTIONS:-}
command=${1:?start, stop or restart}
dir=${2:?folder of the cluster}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "pg_cluster: PostgreSQL is not installed (Debian package postgresql)" >&2
  exit 3
fi
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$command" in
  start)
    port=${3:?port}
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      as_owner bash -c "umask 077; head -c 18 /dev/urandom | base64 | tr -d '/+=' > '$dir/password'"
      as_owner "$bin/initdb" -D "$dir/data" -U plumbelle --auth=scram-sha-256 --pwfile="$dir/password" \
        -E UTF8 --no-sync --no-instructions >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    fi
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-p $port -k '$dir' -c listen_addresses=127.0.0.1 -c max_connections=200 $PLUMBELLE_PG_OPTIONS" start >/dev/null ||
      { tail -n 20 "$dir/server.log" >&2; exit 1; }
    password=$(as_owner cat "$dir/password")
    if ! PGPASSWORD=$password "$bin/psql" -h 127.0.0.1 -p "$port" -U plumbelle -d postgres -tAc \
         "SELECT 1 FROM pg_database WHERE datname = 'plumbelle'" | grep -q 1; then
      PGPASSWORD=$password "$bin/createdb" -h 127.0.0.1 -p "$port" -U plumbelle plumbelle
    fi
    echo "postgresql://plumbelle:$password@127.0.0.1:$port/plumbelle"
    ;;
  stop)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
  restart)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w restart >/dev/null
    ;;
  *)
    echo "pg_cluster: unknown command $command" >&2
    exit 2
    ;;
esac
