#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster and
# runs every test: the browser tests, then the whole suite on SQLite and again
# on that cluster. With --sanitize: the suite on SQLite under the sanitizers.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# Receivables and reports take results as return values and keep lists of
# their own: the session's hand-over fields, scratch query and place lists
# are refused there.
session_names='gsMensage|gbContinuar|gsCondicion|qryUtility|gsTdoTipo|gbAutorizarTrs|gbanulartrs|gsProceso|gbTransaccionDB|qrycompaniasusuario|qrydivisionesusuario|qrylocalidadesusuario|qryalmacenesusuarios|qryLocalidadesdivisionesusuario'
session_free=$(ls -d src/receivables src/reports 2>/dev/null)
if [ -n "$session_free" ] && grep -rnwE "$session_names" $session_free; then
  echo "FAILED: src/receivables and src/reports use a session name ($session_names), above" >&2
  exit 1
fi

# No SQL text travels between units: pick lists and report filters are
# narrowed by (column, value) pairs bound as parameters, and forms get their
# document types as values. The old condition fields, and quoting a value
# into statement text, are refused outside the database layer.
sql_handover='aCondicion|gsCondicion|QuotedStr'
if grep -rnwE --include='*.h' --include='*.cpp' "$sql_handover" src | grep -v '^src/platform/'; then
  echo "FAILED: a condition written as SQL text ($sql_handover) travels between units, above" >&2
  exit 1
fi

# Forms open with typed arguments from their menu item: the session's old
# hand-over (flags, caption, document types, adjustment code) is refused.
form_handover='gbAutorizarTrs|gbanulartrs|HandCaptionOver|TakeCaptionHandOver|TakeConditionHandOver|HandOver|ApplyHandOver|gsTiposDocumentos|gsTdoTipo'
if grep -rnwE --include='*.h' --include='*.cpp' "$form_handover" src tests bench | grep -v '^src/platform/'; then
  echo "FAILED: a form is handed its mode through the session ($form_handover), above" >&2
  exit 1
fi

jobs=$(nproc)
# The build keeps one compile more than there are processors: links, test
# listings and the reading of headers leave a processor idle otherwise.
build_jobs=$((jobs + 1))
# A test waits on its database's writes and on the server about half of its
# time: the suites run two tests a processor.
suite_jobs=$((jobs * 2))

# --sanitize: the suite on SQLite only, built into build-sanitize with
# AddressSanitizer and UndefinedBehaviorSanitizer; the first fault stops its
# test and fails the run. Then the browser tests against the sanitized
# servers: a fault stops the server, and its report fails the run even where
# no test noticed.
if [ "${1:-}" = "--sanitize" ]; then
  bash scripts/deps.sh --test || exit 1
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALEMO_SANITIZE=ON -DBALEMO_PCH=OFF -DBALEMO_UNITY=OFF \
    >/dev/null || exit 1
  cmake --build build-sanitize -j "$jobs" || exit 1
  status=0
  echo "== tests on SQLite, sanitized"
  export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  BALEMO_TEST_BACKEND=sqlite ctest --test-dir build-sanitize -j "$jobs" --output-on-failure --timeout 900 || status=1
  if [ -x e2e/run.sh ]; then
    echo "== browser tests, sanitized servers"
    reports=$(mktemp -d /tmp/balemo-sanitizer.XXXXXX)
    ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/asan" UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports/ubsan" \
      BALEMO_APP="$root/build-sanitize/src/app/balemo" BALEMO_UIDEMO="$root/build-sanitize/tests/uidemo/balemo_uidemo" \
      BALEMO_FORMHOST="$root/build-sanitize/tests/uidemo/balemo_formhost" bash e2e/run.sh || status=1
    if [ -n "$(ls -A "$reports")" ]; then
      echo "FAILED: the sanitizers reported faults of the servers:" >&2
      cat "$reports"/* >&2
      status=1
    fi
    rm -rf "$reports"
  fi
  exit $status
fi

# Each phase's time, printed at the end of the run. The browser tests run
# beside the later phases, so their line is their own time, not a share of
# the total.
phases=()
phase_start=$SECONDS
phase_done() { phases+=("$(printf '%-44s %5d s' "$1" $((SECONDS - phase_start)))"); phase_start=$SECONDS; }
print_phases() { echo "== time per phase"; printf '%s\n' "${phases[@]}"; printf '%-44s %5d s\n' total "$SECONDS"; }

bash scripts/deps.sh --test || exit 1
phase_done "packages"
status=0

# The throwaway PostgreSQL cluster serves the browser test of a company on a
# server and the second pass of the suite. It keeps nothing through a crash
# and runs no autovacuum: a thousand short-lived databases need neither. The
# libraries every test database uses are loaded once, not by each session.
# initdb refuses root: the cluster belongs to the postgres system user.
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
# Its files go to memory where the memory-backed folder has room for them
# and the suites' files (two gigabytes): making, emptying and dropping the
# test databases then touches no disk.
shm_free=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
pgdir=""
[ "${shm_free:-0}" -ge 2097152 ] && pgdir=$(mktemp -d /dev/shm/balemo-pg.XXXXXX 2>/dev/null)
[ -n "$pgdir" ] || pgdir=$(mktemp -d /tmp/balemo-pg.XXXXXX)
chmod 755 "$pgdir"
chown postgres:postgres "$pgdir"
as_pg() { if [ "$(id -un)" = postgres ]; then "$@"; else runuser -u postgres -- "$@"; fi; }
stop_pg() {
  [ -n "${e2e_pid:-}" ] && pkill -P "$e2e_pid" 2>/dev/null
  [ -f "$pgdir/pgbouncer.pid" ] && kill "$(cat "$pgdir/pgbouncer.pid")" 2>/dev/null
  as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_pg EXIT
port=54329
as_pg "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$pgdir/initdb.log" 2>&1 \
  || { cat "$pgdir/initdb.log"; exit 1; }
as_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-k $pgdir -c listen_addresses='' -p $port -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c autovacuum=off -c max_connections=500 -c shared_preload_libraries=plpgsql,citext -c jit=off -c extra_float_digits=3" \
  start >/dev/null || { cat "$pgdir/server.log"; exit 1; }

# Each test ends its server sessions, and a new one costs more than most
# tests spend: a pooler keeps the sessions of the kept test databases for the
# next test, in this process or another (see tests/testkit/dbkit.cpp). It empties a
# session the way DISCARD ALL does, step by step (DISCARD ALL cannot share a
# query with the mark that follows), and marks it idle in the pool. It passes
# on no "options" from the client: the server takes the application's own
# settings (DateStyle from the pooler, jit and extra_float_digits above).
pool_port=54330
cat >"$pgdir/pgbouncer.ini" <<EOF
[databases]
* = host=$pgdir port=$port datestyle=ISO,YMD
[pgbouncer]
listen_addr =
unix_socket_dir = $pgdir
listen_port = $pool_port
auth_type = trust
auth_file = $pgdir/pgbouncer.users
pool_mode = session
server_reset_query = CLOSE ALL; SET SESSION AUTHORIZATION DEFAULT; RESET ALL; DEALLOCATE ALL; UNLISTEN *; SELECT pg_advisory_unlock_all(); DISCARD PLANS; DISCARD TEMP; DISCARD SEQUENCES; SET application_name = 'testpool idle'
ignore_startup_parameters = options,extra_float_digits
max_client_conn = 2000
default_pool_size = 200
server_idle_timeout = 30
logfile = $pgdir/pgbouncer.log
pidfile = $pgdir/pgbouncer.pid
EOF
echo '"postgres" ""' >"$pgdir/pgbouncer.users"
chown postgres:postgres "$pgdir/pgbouncer.ini" "$pgdir/pgbouncer.users"
as_pg /usr/sbin/pgbouncer -d "$pgdir/pgbouncer.ini" || { cat "$pgdir/pgbouncer.log"; exit 1; }

# One build compiles every unit on its own (a unit that leans on what an
# earlier unit of a batch included fails it) and keeps the intermediate code
# of src/ that odr_check merges: a type of src/ defined twice under one name,
# differently, fails the run. Every warning is an error.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALEMO_WERROR=ON -DBALEMO_CHECKED=ON >/dev/null || exit 1
cmake --build build -j "$build_jobs" --target balemo balemo_uidemo balemo_formhost || exit 1
phase_done "build: the servers"

# The browser tests wait on the browser far more than they compute: they run
# beside the rest of the build and the suites, which yield the processor to
# them.
e2e_log="$pgdir/e2e.log"
e2e_pid=""
if [ -x e2e/run.sh ]; then
  e2e_started=$SECONDS
  (BALEMO_TEST_PG_HOST="$pgdir" BALEMO_TEST_PG_PORT=$port bash e2e/run.sh >"$e2e_log" 2>&1
   echo $? >"$pgdir/e2e.status"; echo $((SECONDS - e2e_started)) >"$pgdir/e2e.time") &
  e2e_pid=$!
fi

nice -n 10 cmake --build build -j "$build_jobs" || { [ -n "$e2e_pid" ] && kill "$e2e_pid"; exit 1; }
phase_done "build: tests, benchmarks, one-definition check"
nice -n 10 python3 scripts/unitcheck.py build "$jobs" || status=1
phase_done "units alone"

# The suites' databases and files go to memory where the machine has a
# memory-backed folder with room for them (a gigabyte): a test's commits then
# wait on no disk.
shm_free=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
suite_tmp=""
[ "${shm_free:-0}" -ge 1048576 ] && suite_tmp=$(mktemp -d /dev/shm/balemo-tests.XXXXXX 2>/dev/null)
[ -n "$suite_tmp" ] || suite_tmp=$(mktemp -d /tmp/balemo-tests.XXXXXX)
trap 'stop_pg; rm -rf "$suite_tmp"' EXIT

echo "== tests on SQLite"
TMPDIR="$suite_tmp" BALEMO_TEST_BACKEND=sqlite nice -n 10 ctest --test-dir build -j "$suite_jobs" --output-on-failure --timeout 600 || status=1
phase_done "tests on SQLite"

echo "== tests on PostgreSQL"
TMPDIR="$suite_tmp" BALEMO_TEST_BACKEND=postgresql BALEMO_TEST_PG_HOST="$pgdir" BALEMO_TEST_PG_PORT=$port \
  BALEMO_TEST_PG_POOL_HOST="$pgdir" BALEMO_TEST_PG_POOL_PORT=$pool_port \
  nice -n 10 ctest --test-dir build -j "$suite_jobs" --output-on-failure --timeout 600 || status=1
phase_done "tests on PostgreSQL"

if [ -n "$e2e_pid" ]; then
  wait "$e2e_pid"
  echo "== browser tests"
  cat "$e2e_log"
  [ "$(cat "$pgdir/e2e.status" 2>/dev/null)" = 0 ] || status=1
  phase_done "waiting for the browser tests"
  phases+=("$(printf '%-44s %5d s' "browser tests (beside the above)" "$(cat "$pgdir/e2e.time" 2>/dev/null || echo 0)")")
fi

print_phases
exit $status
