#!/usr/bin/env bash
# Browser tests: installs playwright-core from the lock file when missing,
# starts the demonstration server and balemo itself (on a fresh data folder)
# on free loopback ports and one headless Chromium for all the tests, runs
# them with node's own test runner and stops the servers. With
# BALEMO_TEST_PG_HOST/PORT set, the data folder also gets a company on that
# PostgreSQL server under the token PGDEMO.
set -euo pipefail
cd "$(dirname "$0")"
root=$(cd .. && pwd)
server="${BALEMO_UIDEMO:-$root/build/tests/uidemo/balemo_uidemo}"
app="${BALEMO_APP:-$root/build/src/app/balemo}"
host="${BALEMO_FORMHOST:-$root/build/tests/uidemo/balemo_formhost}"

if [ ! -d node_modules/playwright-core ]; then
  npm ci --prefer-offline --no-audit --no-fund >/dev/null
fi
for exe in "$server" "$app" "$host"; do
  if [ ! -x "$exe" ]; then
    echo "e2e: $exe is missing (build first)" >&2
    exit 1
  fi
done

cache=$(mktemp -d /tmp/balemo-e2e.XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; rm -rf "$cache"' EXIT

# Waits for the address a server prints; fails when it dies first.
address_of() {
  local pid=$1 log=$2 url=""
  for _ in $(seq 1 100); do
    url=$(grep -o 'http://[0-9.:]*/' "$log" | head -n 1 || true)
    [ -n "$url" ] && { echo "${url%/}"; return 0; }
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; return 1; }
    sleep 0.1
  done
  echo "e2e: the server did not start" >&2
  cat "$log" >&2
  return 1
}

"$server" --port 0 --web "$root/web" --cache "$cache/sessions" >"$cache/server.log" 2>&1 &
pids+=($!)
demo_url=$(address_of "${pids[-1]}" "$cache/server.log")

pg_env=()
if [ -n "${BALEMO_TEST_PG_HOST:-}" ]; then
  pg_db="balemo_e2e_$$"
  pg_user="${BALEMO_TEST_PG_USER:-postgres}"
  "$app" create-company --data "$cache/data" --root "$root" --server "$BALEMO_TEST_PG_HOST" \
    --pg-port "${BALEMO_TEST_PG_PORT:-5432}" --user "$pg_user" --database "$pg_db" --token PGDEMO --demo \
    >"$cache/create-company.log" 2>&1 || { cat "$cache/create-company.log" >&2; exit 1; }
  pg_env=(BALEMO_APP_PG_TOKEN=PGDEMO BALEMO_APP_PG_DATABASE="$pg_db" BALEMO_APP_PG_USER="$pg_user")
  trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
        psql -q -h "$BALEMO_TEST_PG_HOST" -p "${BALEMO_TEST_PG_PORT:-5432}" -U "$pg_user" -d postgres \
          -c "DROP DATABASE IF EXISTS $pg_db WITH (FORCE)" -c "DROP DATABASE IF EXISTS ${pg_db}_documentos WITH (FORCE)" >/dev/null 2>&1 || true
        rm -rf "$cache"' EXIT
fi

"$app" --data "$cache/data" --root "$root" --port 0 >"$cache/app.log" 2>&1 &
pids+=($!)
app_url=$(address_of "${pids[-1]}" "$cache/app.log")

# The forms no menu item opens, on the demo company of the same data folder.
"$host" --port 0 --web "$root/web" --cache "$cache/host" --db "$cache/data/empresa_demo.db" >"$cache/host.log" 2>&1 &
pids+=($!)
host_url=$(address_of "${pids[-1]}" "$cache/host.log")

# One browser for every test file, below the build in priority: as root
# Chromium would raise its own (nice -8), so it runs without that right.
browser_cmd=(node browser.mjs)
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  browser_cmd=(setpriv --bounding-set=-sys_nice "${browser_cmd[@]}")
fi
nice -n 10 "${browser_cmd[@]}" >"$cache/browser.log" 2>&1 &
pids+=($!)
browser_ws=""
for _ in $(seq 1 300); do
  browser_ws=$(grep -o 'ws://[^ ]*' "$cache/browser.log" | head -n 1 || true)
  [ -n "$browser_ws" ] && break
  kill -0 "${pids[-1]}" 2>/dev/null || break
  sleep 0.1
done
[ -n "$browser_ws" ] || { echo "e2e: the browser did not start" >&2; cat "$cache/browser.log" >&2; exit 1; }

env "${pg_env[@]}" BALEMO_BROWSER="$browser_ws" BALEMO_URL="$demo_url" BALEMO_APP_URL="$app_url" BALEMO_HOST_URL="$host_url" BALEMO_APP_DATA="$cache/data" \
  node --test --test-concurrency=1 "${@:-tests/}"
