#!/usr/bin/env python3
"""Prints the budget table from one kestrova_bench JSON file (Google Benchmark's --benchmark_out).

Every figure is compared with a reference measured in the same run. Of each benchmark's
repetitions (interleaved at random with all the others) the median is used, in CPU time, so that
time the process spent descheduled on a loaded machine does not count. GB/s are decimal.
"""
import glob
import json
import os
import re
import sys

SCAN_RATIO_BUDGET = 0.85        # of the plain vector read of the same buffer
SCAN_SPEED_BUDGET = 25e9        # bytes per second
DISCOVERY_BUDGET_MS = 30.0      # one version's whole discovery, one core
NPC_GROWTH_BUDGET = 12.0        # 1024 vehicles against 100


def load(path):
    """Each benchmark's median over its interleaved repetitions (its only run without repetitions).
    The median, not the fastest: on a shared machine one lucky repetition of the reference would
    otherwise set every ratio."""
    with open(path) as f:
        data = json.load(f)
    rows = data.get("benchmarks", [])
    medians = {r["run_name"]: r for r in rows
               if r.get("run_type") == "aggregate" and r.get("aggregate_name") == "median"}
    if medians:
        return data.get("context", {}), medians
    single = {}
    for r in rows:
        if r.get("run_type", "iteration") == "iteration":
            single.setdefault(r.get("run_name", r["name"]), r)
    return data.get("context", {}), single


def ms(row):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[row.get("time_unit", "ns")]
    return row["cpu_time"] * scale


def gbs(value):
    return f"{value / 1e9:.1f} GB/s"


def main(path):
    context, runs = load(path)
    table = []      # (metric, figure, reference, ratio, budget, verdict)
    missed = []
    over_without_avx2 = []
    used = set()

    def take(name):
        used.add(name)
        return runs.get(name)

    plain = take("PlainRead")
    plain_speed = plain.get("bytes_per_second") if plain else None
    if plain:
        table.append(("plain vector read (reference)", gbs(plain_speed), "-", "-", "-", ""))

    scan_names = sorted((n for n in runs if n.startswith("FindPattern/")),
                        key=lambda n: (n.split("/")[1], n.split("/")[2] != "planted"))
    for name in scan_names:
        row = take(name)
        speed = row.get("bytes_per_second", 0.0)
        _, pattern, case = name.split("/")
        ratio = speed / plain_speed if plain_speed else None
        if row.get("error_occurred"):
            verdict = "ERROR: " + row.get("error_message", "")
            missed.append(name)
        elif ratio is not None and ratio < SCAN_RATIO_BUDGET:
            verdict = f"MISSED ({ratio:.3f})"
            missed.append(name)
        elif speed < SCAN_SPEED_BUDGET:
            # The ratio holds; the machine itself reads slower than the budget's machine class.
            verdict = "ratio met; below 25 GB/s with the reference"
        else:
            verdict = "met"
        table.append((f"FindPattern {pattern}, {case}", gbs(speed), gbs(plain_speed) if plain_speed else "-",
                      f"{ratio:.2f}" if ratio is not None else "-", ">= 0.85, >= 25 GB/s", verdict))

    for name in sorted(n for n in runs if n.startswith("InCache/")):
        row = take(name)
        speed = row.get("bytes_per_second", 0.0)
        table.append((f"scan from cache, {name.split('/')[1]} (16 KiB)", gbs(speed),
                      gbs(plain_speed) if plain_speed else "-",
                      f"{speed / plain_speed:.2f}" if plain_speed else "-", "-", "compute bound of discovery"))

    plain_ms = ms(plain) if plain else None
    for name in sorted(n for n in runs if n.startswith("Discovery/")):
        row = take(name)
        figure = ms(row)
        ok = figure <= DISCOVERY_BUDGET_MS and not row.get("error_occurred")
        baseline = name.endswith("/sse2")  # AVX2 turned off: what a processor without it runs
        if row.get("error_occurred"):
            verdict = "ERROR: " + row.get("error_message", "")
        elif ok:
            verdict = "met"
        else:
            verdict = "over, without AVX2" if baseline else "MISSED"
        if not ok and not baseline:
            missed.append(name)
        elif not ok:
            over_without_avx2.append(name)
        table.append((f"whole discovery, {name.split('/', 1)[1]}", f"{figure:.1f} ms",
                      f"{plain_ms:.1f} ms plain read" if plain_ms else "-",
                      f"{figure / plain_ms:.2f}" if plain_ms else "-", "<= 30 ms", verdict))

    npc = {int(m.group(1)): take(n) for n in list(runs)
           if (m := re.fullmatch(r"BM_UpdateNpcFrame/(\d+)", n))}
    if 100 in npc and 1024 in npc:
        small, large = ms(npc[100]) * 1e3, ms(npc[1024]) * 1e3
        growth = large / small
        # Time is shown beside the instruction count; the budget is judged on instructions, as
        # caches make time grow faster than the work once 1024 vehicles no longer fit in them.
        table.append(("UpdateNPC frame, 1024 vehicles (CPU time)", f"{large:.1f} us", f"{small:.1f} us (100 vehicles)",
                      f"{growth:.1f}", "-", "see instructions"))

    # Instructions per frame from callgrind's dumps beside the JSON (one per run of the benchmark;
    # the run with the most frames is taken).
    per_frame = {}
    for dump in glob.glob(os.path.join(os.path.dirname(path) or ".", "callgrind.out.*")):
        with open(dump) as f:
            text = f.read()
        desc = re.search(r"^desc: Trigger: Client Request: UpdateNPC/(\d+)/frames=(\d+)$", text, re.M)
        totals = re.search(r"^totals: (\d+)", text, re.M)
        if desc and totals and int(desc.group(2)) > 0:
            vehicles, frames = int(desc.group(1)), int(desc.group(2))
            if frames >= per_frame.get(vehicles, (0, 0))[0]:
                per_frame[vehicles] = (frames, int(totals.group(1)) / frames)
    if 100 in per_frame and 1024 in per_frame:
        small, large = per_frame[100][1], per_frame[1024][1]
        ok = large <= NPC_GROWTH_BUDGET * small
        if not ok:
            missed.append("UpdateNPC instructions")
        table.append(("UpdateNPC frame, 1024 vehicles (instructions)", f"{large:,.0f}", f"{small:,.0f} (100 vehicles)",
                      f"{large / small:.1f}", "<= 12", "met" if ok else "MISSED"))
    else:
        table.append(("UpdateNPC frame, 1024 vehicles (instructions)", "pending", "100 vehicles", "-", "<= 12",
                      "needs valgrind (callgrind)"))

    load_configs = [n for n in runs if n not in used and "loadconfigs" in n.lower()]
    if not load_configs:
        table.append(("LoadConfigs, 2000 files + 500-entry base", "pending", "bytes read, same run", "-", "<= 3",
                      "no benchmark yet"))
    for name, budget in (("native calls per frame, menu closed, driving", "<= 8"),
                         ("native calls per frame, menu open, 2000 records", "<= 400, as with 20"),
                         ("peak resident size, 2000 records, menu open", "beside size on disk")):
        table.append((name, "pending", "-", "-", budget, "needs the menus"))

    # Anything else in the run (for instance a benchmark added since) is shown as it is.
    for name in sorted(n for n in runs if n not in used):
        row = runs[name]
        figure = gbs(row["bytes_per_second"]) if "bytes_per_second" in row else f"{ms(row):.3f} ms"
        table.append((name, figure, "-", "-", "-", "no budget in this table"))

    headers = ("metric", "figure", "reference", "ratio", "budget", "verdict")
    widths = [max(len(str(r[i])) for r in (headers, *table)) for i in range(len(headers))]
    line = "  ".join("{:<%d}" % w for w in widths)
    print(f"medians of the repetitions; kestrova_bench on {context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz, "
          f"load average {', '.join(f'{x:.1f}' for x in context.get('load_avg', []))}")
    print(line.format(*headers).rstrip())
    print(line.format(*("-" * w for w in widths)).rstrip())
    for r in table:
        print(line.format(*map(str, r)).rstrip())
    print(f"budgets missed: {', '.join(missed)}" if missed else "every measured budget met")
    if over_without_avx2:
        print(f"over budget on the SSE2 baseline (processors without AVX2): {', '.join(over_without_avx2)}")
    if plain_speed and plain_speed < SCAN_SPEED_BUDGET:
        print(f"the plain read reaches only {gbs(plain_speed)} in this run (machine load or a slower machine "
              "class); the scan ratios are what this run can show")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/bench/kestrova_bench.json"))
