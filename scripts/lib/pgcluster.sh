# Helpers to run a private PostgreSQL cluster: sourced by scripts/test and scripts/demo.
# The server never runs as root: when we are root it runs as the "postgres" system user
# (made by Debian's package) or, failing that, as "nobody".

pg_bindir() {
  local dir
  for dir in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
    if [ -x "$dir/initdb" ]; then echo "$dir"; return 0; fi
  done
  echo "PostgreSQL server binaries not found; run scripts/setup" >&2
  return 1
}

pg_server_user() {
  if [ "$(id -u)" -ne 0 ]; then id -un; return; fi
  if id postgres >/dev/null 2>&1; then echo postgres; else echo nobody; fi
}

# Runs a command as the server's user.
pg_as_server_user() {
  local user; user=$(pg_server_user)
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

pg_free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$(( 20000 + RANDOM % 40000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return 0; fi
  done
  echo "no free port found" >&2
  return 1
}

pg_random_password() { head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20; }

# pg_init DATA_DIR SUPERUSER_PASSWORD: a cluster that wants passwords on loopback only.
pg_init() {
  local data=$1 password=$2 bin pwfile
  bin=$(pg_bindir) || return 1
  pwfile=$(mktemp)
  printf '%s\n' "$password" > "$pwfile"
  mkdir -p "$data"
  if [ "$(id -u)" -eq 0 ]; then
    chown "$(pg_server_user)" "$data" "$pwfile"
  fi
  chmod 700 "$data"
  pg_as_server_user "$bin/initdb" -D "$data" -U postgres --pwfile="$pwfile" \
    --auth-local=scram-sha-256 --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
  local rc=$?
  rm -f "$pwfile"
  return $rc
}

# pg_start DATA_DIR PORT SOCKET_DIR LOG
pg_start() {
  local data=$1 port=$2 sockdir=$3 log=$4 bin
  bin=$(pg_bindir) || return 1
  mkdir -p "$sockdir"
  touch "$log"
  if [ "$(id -u)" -eq 0 ]; then chown "$(pg_server_user)" "$sockdir" "$log"; fi
  pg_as_server_user "$bin/pg_ctl" -D "$data" -l "$log" -w -t 60 \
    -o "-p $port -k $sockdir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
}

pg_stop() {
  local data=$1 bin
  bin=$(pg_bindir) || return 0
  [ -f "$data/postmaster.pid" ] || return 0
  pg_as_server_user "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null 2>&1 || true
}

# pg_throwaway_start NAME: a new cluster in a temporary folder /tmp/NAME.XXXXXX on a free
# loopback port, with an empty database "kvr". Sets KVR_CLUSTER_DIR, KVR_CLUSTER_PORT and
# KVR_CLUSTER_SUPERPASS and exports the PG* settings of its superuser. Pair it with
# pg_throwaway_stop in an EXIT trap set before the call.
pg_throwaway_start() {
  local name=$1 attempt
  KVR_CLUSTER_DIR=$(mktemp -d "/tmp/$name.XXXXXX") || return 1
  chmod 755 "$KVR_CLUSTER_DIR"
  KVR_CLUSTER_SUPERPASS=$(pg_random_password)
  pg_init "$KVR_CLUSTER_DIR/data" "$KVR_CLUSTER_SUPERPASS" || return 1
  for attempt in 1 2 3; do
    KVR_CLUSTER_PORT=$(pg_free_port) || return 1
    if pg_start "$KVR_CLUSTER_DIR/data" "$KVR_CLUSTER_PORT" "$KVR_CLUSTER_DIR/sock" \
      "$KVR_CLUSTER_DIR/server.log"; then
      break
    fi
    [ "$attempt" -lt 3 ] || { cat "$KVR_CLUSTER_DIR/server.log" >&2; return 1; }
  done
  export PGHOST=127.0.0.1 PGPORT=$KVR_CLUSTER_PORT PGUSER=postgres
  export PGPASSWORD=$KVR_CLUSTER_SUPERPASS PGDATABASE=postgres
  psql -q -X -v ON_ERROR_STOP=1 -c "create database kvr" >/dev/null || return 1
  export PGDATABASE=kvr
}

# pg_throwaway_stop: stops and removes the cluster of pg_throwaway_start, if there is one.
pg_throwaway_stop() {
  [ -n "${KVR_CLUSTER_DIR:-}" ] || return 0
  pg_stop "$KVR_CLUSTER_DIR/data"
  rm -rf "$KVR_CLUSTER_DIR"
}

# pg_set_password ROLE PASSWORD: sets the role's password with the psql of the current PG*
# settings, sending only a SCRAM verifier computed here (the statement log never holds the
# password, and no command line shows it).
pg_set_password() {
  local role=$1 password=$2 verifier root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  verifier=$(printf '%s\n' "$password" | "$root/server/postgresql/scram-verifier") || return 1
  printf '%s\n' "ALTER ROLE :\"role\" PASSWORD :'verifier';" \
    | psql -q -X -v ON_ERROR_STOP=1 -v role="$role" -v verifier="$verifier" >/dev/null
}
