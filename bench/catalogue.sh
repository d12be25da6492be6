#!/bin/sh
# Runs the catalogue benchmarks with their reference commands in the same run and prints the
# medians and our/reference ratios. Repetitions are interleaved at random so that a change in
# the machine's load or disk weighs on both sides alike. Usage: bench/catalogue.sh [BUILD_DIR] [REPETITIONS]
set -e
build=${1:-build}
reps=${2:-5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/bench_CatalogueBench" --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true --benchmark_format=csv >"$out" 2>/dev/null
awk -F, '
/_median"/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/iterations:[0-9]+/, "", name)
    sub(/\/real_time/, "", name); real[name] = $3; cpu[name] = $4; order[++n] = name
}
function pair(label, ours, ref, target) {
    printf "%-36s %9.1f %9.1f %7.2f %7.1f\n", label, real[ours], real[ref], real[ours] / real[ref], target
}
END {
    printf "%-36s %9s %9s %7s %7s\n", "work (median real time)", "ours ms", "ref ms", "ratio", "target"
    pair("scan 100,000 files", "BM_ScanFolder", "BM_ScanReference_find", 1.3)
    pair("walk 100,000 files in 1,000 folders", "BM_WalkTree", "BM_WalkReference_find", 1.0)
    pair("write a 100 MiB list file, flushed", "BM_WriteListFile", "BM_WriteReference_cat_sync", 1.2)
    printf "%-36s %9s %9s\n", "", "real ms", "cpu ms"
    for (i = 1; i <= n; i++)
        if (order[i] ~ /ReadListFile|Sort100k/) printf "%-36s %9.2f %9.2f\n", order[i], real[order[i]], cpu[order[i]]
}' "$out"
