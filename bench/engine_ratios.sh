#!/usr/bin/env bash
# Runs benchmarks on SQLite and on PostgreSQL in turn and prints, per
# benchmark, the best time of each engine and PostgreSQL's over SQLite's.
# The engines take turns within each repetition, so both see the same load;
# the best of the repetitions is the one least disturbed by other work.
#
#   bench/engine_ratios.sh [--repeat N] [--filter REGEX] BENCH_BINARY...
#
# PostgreSQL is reached as the tests reach it: BALEMO_TEST_PG_HOST/PORT.
set -eu
repeat=3
filter=.
while [ $# -gt 0 ]; do
  case $1 in
    --repeat) repeat=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--repeat N] [--filter REGEX] BENCH_BINARY..." >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Results are filed by the binary's place in the arguments, so that two
# binaries of the same name in different folders keep their own.
n=0
for bin in "$@"; do
  n=$((n + 1))
  for r in $(seq 1 "$repeat"); do
    for engine in sqlite postgresql; do
      BALEMO_TEST_BACKEND=$engine "$bin" --benchmark_filter="$filter" --benchmark_format=json \
        --benchmark_out="$out/$n~$(basename "$bin").$engine.$r.json" --benchmark_out_format=json >/dev/null
    done
  done
done
python3 - "$out" <<'EOF'
import glob, json, os, sys
best = {}
for path in sorted(glob.glob(os.path.join(sys.argv[1], '*.json'))):
    n, rest = os.path.basename(path).split('~', 1)
    name, engine = rest.split('.')[:2]
    binary = f"{n}:{name}"
    for b in json.load(open(path)).get('benchmarks', []):
        if b.get('error_occurred'):
            print(f"{binary} {b['name']} on {engine}: {b.get('error_message', 'error')}")
            continue
        unit = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b.get('time_unit', 'ns')]
        key = (binary, b['name'])
        t = b['real_time'] * unit
        slot = best.setdefault(key, {})
        slot[engine] = min(t, slot.get(engine, t))
print(f"{'benchmark':60} {'SQLite ms':>11} {'PostgreSQL ms':>14} {'PG/SQLite':>10}")
for (binary, name), t in best.items():
    s, p = t.get('sqlite'), t.get('postgresql')
    ratio = f"{p / s:10.2f}" if s and p else f"{'-':>10}"
    fmt = lambda v: f"{v:.1f}" if v is not None else '-'
    print(f"{binary + ' ' + name:60} {fmt(s):>11} {fmt(p):>14} {ratio}")
EOF
