#!/bin/sh
# Runs the catalogue benchmarks with their reference commands in the same run and prints the
# medians and our/reference ratios. Usage: bench/catalogue.sh [BUILD_DIR] [REPETITIONS]
set -e
build=${1:-build}
reps=${2:-5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/bench_CatalogueBench" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {r["run_name"]: r["real_time"] for r in runs if r.get("aggregate_name") == "median"}
pairs = [("scan 100,000 files", "BM_ScanFolder", "BM_ScanReference_find", 1.3),
         ("walk 100,000 files / 1,000 folders", "BM_WalkTree", "BM_WalkReference_find", 1.0),
         ("write 100 MiB list file, flushed", "BM_WriteListFile", "BM_WriteReference_cat_sync", 1.2)]
print("%-38s %10s %10s %7s %7s" % ("work", "ours ms", "ref ms", "ratio", "target"))
for label, ours, ref, target in pairs:
    a = next(v for k, v in med.items() if k.startswith(ours))
    b = next(v for k, v in med.items() if k.startswith(ref))
    print("%-38s %10.1f %10.1f %7.2f %7.1f" % (label, a, b, a / b, target))
for k, v in sorted(med.items()):
    if k.startswith("BM_ReadListFile") or k.startswith("BM_Sort100k"):
        print("%-38s %10.2f ms" % (k, v))
PY
