#!/usr/bin/env python3
"""Instructions per value of the module's functions, from one callgrind dump.

    valgrind --tool=callgrind --dump-instr=yes --compress-pos=no \\
      --compress-strings=no --callgrind-out-file=cg.%p \\
      build/linux-x86/kvzdt_bench --kvzdt_count=module --kvzdt_count_values=20000
    bench/hot_path.py DUMP build/linux-x86/kvzdtmod.so render_afrdfdt 20000 [-v]

DUMP is the dump of one case (its "desc: Trigger: Client Request: module CASE"
line names it). Prints the count per value of every module function the case
ran; with -v also each executed instruction, with its count per value, of the
functions whose name contains the given name. Only the module file's counts
are taken: host code at the same offsets is left out. The module's load
address comes from where the named function was entered.
"""
import collections
import re
import subprocess
import sys


def read_counts(dump):
    counts = collections.Counter()
    lowest = {}  # function name -> lowest address counted in it
    function, in_module, after_call = None, False, False
    for line in open(dump):
        line = line.rstrip("\n")
        if line.startswith("ob="):
            in_module = "kvzdtmod" in line
        elif line.startswith("fn="):
            function = line[3:]
        elif line.startswith("calls="):
            after_call = True  # the next cost line is the call's inclusive cost
        elif re.match(r"^0x[0-9a-f]+ ", line):
            if after_call:
                after_call = False
                continue
            if not in_module:
                continue
            address = int(line.split()[0], 16)
            counts[address] += int(line.split()[-1])
            lowest[function] = min(lowest.get(function, address), address)
    return counts, lowest


def read_listing(module):
    listing = subprocess.run(["objdump", "-d", "--no-show-raw-insn", "-C", module],
                             capture_output=True, text=True, check=True).stdout
    starts, instructions, current = {}, collections.defaultdict(list), None
    for line in listing.splitlines():
        m = re.match(r"^([0-9a-f]+) <(.*)>:$", line)
        if m:
            current = m.group(2)
            starts[current] = int(m.group(1), 16)
            continue
        m = re.match(r"^\s+([0-9a-f]+):\s+(.*)$", line)
        if m and current:
            instructions[current].append((int(m.group(1), 16), m.group(2)))
    return starts, instructions


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    dump, module, name, values = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    verbose = "-v" in sys.argv[5:]
    counts, lowest = read_counts(dump)
    starts, instructions = read_listing(module)
    entered = [f for f in starts if f.startswith("kvzdt::" + name + "(") and "clone" not in f]
    if not entered or entered[0] not in lowest:
        sys.exit(f"no counts of kvzdt::{name} in {dump}")
    base = lowest[entered[0]] - starts[entered[0]]
    total = 0.0
    for function, code in instructions.items():
        per_value = sum(counts.get(a + base, 0) for a, _ in code) / values
        if per_value == 0:
            continue
        total += per_value
        print(f"== {per_value:8.2f} {function}")
        if verbose and name in function:
            for address, text in code:
                c = counts.get(address + base, 0) / values
                if c:
                    print(f"{c:8.2f}  {address:6x}  {text}")
    print(f"total {total:.2f}")


if __name__ == "__main__":
    main()
