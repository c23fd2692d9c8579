#!/usr/bin/env bash
# Browser tests: installs playwright-core from the lock file when missing,
# starts the demonstration server on a free loopback port, runs the tests
# with node's own test runner and stops the server.
set -euo pipefail
cd "$(dirname "$0")"
root=$(cd .. && pwd)
server="${BALEMO_UIDEMO:-$root/build/tests/uidemo/balemo_uidemo}"

if [ ! -d node_modules/playwright-core ]; then
  npm ci --prefer-offline --no-audit --no-fund >/dev/null
fi
if [ ! -x "$server" ]; then
  echo "e2e: $server is missing (build first)" >&2
  exit 1
fi

cache=$(mktemp -d /tmp/balemo-e2e.XXXXXX)
log="$cache/server.log"
"$server" --port 0 --web "$root/web" --cache "$cache/sessions" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$cache"' EXIT

url=""
for _ in $(seq 1 100); do
  url=$(grep -o 'http://[0-9.:]*/' "$log" | head -n 1 || true)
  [ -n "$url" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "e2e: the server did not start" >&2; cat "$log" >&2; exit 1; }

BALEMO_URL="${url%/}" node --test --test-concurrency=1 tests/
