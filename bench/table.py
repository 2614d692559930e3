#!/usr/bin/env python3
"""Turns a kvzdt_bench JSON report (and, when given, the instruction counts of
bench/instructions.sh) into the Markdown tables of bench/README.md.

    bench/table.py BENCH.json [MORE.json ...] [INSTRUCTIONS.tsv]

Times are the median of the repetitions when the run had several, CPU time per
value in nanoseconds.
"""
import json
import sys
from collections import defaultdict

CASES = ["AFRDFDD", "AFRDFDE", "AFRDFDN", "AFRDFWDX", "AFRDFWKX", "AFRDFMN", "AFRDFMY",
         "AFRDFDT", "AFRDFDT.3", "AFRDFDWN", "dotted"]
WIDTHS = {"AFRDFDD": 10, "AFRDFDE": 9, "AFRDFDN": 1, "AFRDFWDX": 17, "AFRDFWKX": 27,
          "AFRDFMN": 9, "AFRDFMY": 7, "AFRDFDT": 19, "AFRDFDT.3": 22, "AFRDFDWN": 9, "dotted": 10}
SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_times(paths):
    """run name -> ns per value (median when repeated) and the per_value counters."""
    benchmarks = []
    for path in paths:
        with open(path) as f:
            benchmarks += json.load(f)["benchmarks"]
    plain, median, per_value = {}, {}, {}
    for b in benchmarks:
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if "cpu_time" not in b or b.get("aggregate_name") in ("BigO", "RMS"):
            continue
        ns = b["cpu_time"] * SCALE[b.get("time_unit", "ns")]
        target = median if b.get("run_type") == "aggregate" else plain
        target[name] = ns
        if "per_value" in b:
            per_value[name] = b["per_value"] * 1e9  # seconds per value
    plain.update(median)
    return plain, per_value


def load_instructions(path):
    counts = {}
    if path:
        with open(path) as f:
            for line in f:
                renderer, case, value = line.rstrip("\n").split("\t")
                counts[renderer, case] = int(value)
    return counts


def fmt(ns):
    return "-" if ns is None else (f"{ns:.1f}" if ns < 100 else f"{ns:.0f}")


def ratio(a, b):
    return "-" if a is None or b is None or b == 0 else f"{a / b:.1f}x"


def main():
    reports = [a for a in sys.argv[1:] if a.endswith(".json")]
    tsv = [a for a in sys.argv[1:] if not a.endswith(".json")]
    times, per_value = load_times(reports)
    counts = load_instructions(tsv[0] if tsv else None)

    if any(name.startswith("module/") for name in times):
        print_main_table(times, counts)
    if any(name.startswith("parse_kvzdt/") for name in times):
        print_parse_table(times)
    print_flatness_tables(times, per_value)


def print_parse_table(times):
    print("\nReading fields back (ns per text; the ratios are the other parser's time over "
          "kvzdt's):\n")
    print("| case | width | kvzdt parse ns | strptime_l ns | ICU parse ns "
          "| strptime_l / kvzdt | ICU / kvzdt |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for c in CASES:
        t = {r: times.get(f"parse_{r}/{c}") for r in ("kvzdt", "strptime_l", "icu")}
        if t["kvzdt"] is None:
            continue
        print(f"| {c} | {WIDTHS[c]} | {fmt(t['kvzdt'])} | {fmt(t['strptime_l'])} | "
              f"{fmt(t['icu'])} | {ratio(t['strptime_l'], t['kvzdt'])} | "
              f"{ratio(t['icu'], t['kvzdt'])} |")


def print_main_table(times, counts):
    print("| case | width | module ns | lean host ns | direct ns | strftime_l ns | ICU ns "
          "| snprintf ns | module / direct | lean / direct | strftime_l / module "
          "| ICU / module | snprintf / module | module instr | lean instr | direct instr |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for c in CASES:
        t = {r: times.get(f"{r}/{c}")
             for r in ("module", "lean", "direct", "strftime_l", "icu", "snprintf")}
        print(f"| {c} | {WIDTHS[c]} | {fmt(t['module'])} | {fmt(t['lean'])} | {fmt(t['direct'])} | "
              f"{fmt(t['strftime_l'])} | {fmt(t['icu'])} | {fmt(t['snprintf'])} | "
              f"{ratio(t['module'], t['direct'])} | {ratio(t['lean'], t['direct'])} | "
              f"{ratio(t['strftime_l'], t['module'])} | "
              f"{ratio(t['icu'], t['module'])} | {ratio(t['snprintf'], t['module'])} | "
              f"{counts.get(('module', c), '-')} | {counts.get(('lean', c), '-')} | "
              f"{counts.get(('direct', c), '-')} |")


def print_flatness_tables(times, per_value):
    bands = defaultdict(dict)
    widths = defaultdict(dict)
    for name, ns in times.items():
        parts = name.split("/")
        if parts[0] == "module_band":
            bands[parts[1]][parts[2]] = ns
        elif parts[0] == "module_width":
            widths[parts[1]][parts[2]] = ns
    if bands:
        band_names = list(next(iter(bands.values())).keys())
        print("\nFlat across the day range (module ns per value by years; spread = max / min):\n")
        print("| case | " + " | ".join(band_names) + " | spread |")
        print("|---|" + "---:|" * (len(band_names) + 1))
        for c in CASES:
            row = [bands[c].get(b) for b in band_names]
            spread = max(row) / min(row) if all(row) else None
            print(f"| {c} | " + " | ".join(fmt(v) for v in row) + f" | {ratio(spread, 1) if spread else '-'} |")
    if widths:
        print("\nFlat across the widths (module ns per value at the smallest, default and largest width):\n")
        print("| case | widths and ns | spread |")
        print("|---|---|---:|")
        for c in CASES:
            w = widths.get(c, {})
            if not w:
                continue
            cells = ", ".join(f"{k}: {fmt(v)}" for k, v in w.items())
            spread = max(w.values()) / min(w.values())
            print(f"| {c} | {cells} | {spread:.2f}x |")
    counts_n = defaultdict(dict)
    for name, ns in per_value.items():
        parts = name.split("/")
        if parts[0] == "module_count":
            counts_n[parts[1]][int(parts[2])] = ns
    if counts_n:
        sizes = sorted({n for v in counts_n.values() for n in v})
        print("\nLinear in the number of values (module ns per value for N values; spread = max / min):\n")
        print("| case | " + " | ".join(f"N = {n:.0e}".replace("+0", "") for n in sizes) + " | spread |")
        print("|---|" + "---:|" * (len(sizes) + 1))
        for c in CASES:
            row = [counts_n[c].get(n) for n in sizes]
            vals = [v for v in row if v]
            spread = max(vals) / min(vals) if vals else None
            print(f"| {c} | " + " | ".join(fmt(v) for v in row) + f" | {spread:.2f}x |")


if __name__ == "__main__":
    main()
