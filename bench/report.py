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

# Every verdict is a ratio of two figures of the same run (absolute figures are only shown), so the
# table means the same on any machine.
SCAN_RATIO_BUDGET = 0.80        # of the plain vector read of the same buffer
DISCOVERY_RATIO_BUDGET = {      # one version's whole discovery, on one thread, against one plain read
    "avx2": 2.0,
    "ssse3": 2.0,               # a processor without AVX2: the byte shuffle tests every pattern at once
    "sse2": 3.0,                # one without SSSE3 either (the baseline every 64-bit processor has):
                                # each pattern's pair is compared on its own
}
NPC_GROWTH_BUDGET = 12.0        # 1024 vehicles against 100
NPC_FRAME_SHARE_BUDGET = 0.005  # of a 60 fps frame, the plug-in's own work for 1024 vehicles
VISIT_FRAME_SHARE_BUDGET = 0.25  # of a 60 fps frame, the plug-in's slowest frame in a visit to the menu
FRAME_US = 1e6 / 60
LOAD_CONFIGS_BUDGET = 2.0       # of reading the same files' bytes
# Per frame with the menu closed: as few as the written behaviour allows. The gearbox controller
# finds the player's character and vehicle (7 calls: the driver's seat is asked whether it is free
# before who sits in it, as asking about an empty seat of a traffic car seats a driver); the menu's input step, in a frame with nothing
# pressed, asks 20 controller questions: navigation 6 (select and back actions just released, the
# four directions held), delay reset 8 (select and back held, all six gate controls just released),
# hold acceleration 6 (up and down just pressed, the left/right pair 189/190 just pressed and held).
# Every test of the written input step runs every frame, open or closed, in its written order; a
# test stops at the operand that decides it (the gate's six just-pressed questions are not needed
# once the repeat delay has passed), and each question is asked at most once a frame. A controller
# combination adds its first button held (the second is asked only while the first is held); a
# cheat text adds the cheat query (the text's hash is asked once).
CLOSED_FRAME_VEHICLE_CALLS = 7
CLOSED_FRAME_CONTROL_QUESTIONS = 20
CLOSED_CASES = {  # benchmark case -> (label, extra controller questions, cheat queries)
    0: ("driving", 0, 0),
    3: ("driving, controller combination set", 1, 0),
    4: ("driving, cheat text set", 0, 1),
}
MENU_NATIVES_BUDGET = 400       # per frame, menu open on a list (the gear chart off)
HOST_RECT_LIMIT = 399           # rectangles the host draws in a frame; it drops the rest
CHART_CALLS_PER_TEXT = 7        # begin, string, end, and the style the host forgets after each draw
CHART_MARKER_QUESTIONS = 1      # the chart's marker asks whether the player's car still exists


def step_labels(rows):
    """The label of each benchmark's runs (the step a visit's slowest frame fell in), the one most of
    its repetitions gave."""
    seen = {}
    for r in rows:
        if r.get("run_type", "iteration") == "iteration" and r.get("label"):
            seen.setdefault(r.get("run_name", r["name"]), []).append(r["label"].removeprefix("slowest in: "))
    return {name: max(set(found), key=found.count) for name, found in seen.items()}


def load(path):
    """Each benchmark's median over its interleaved repetitions (its only run without repetitions).
    The median, not the fastest: on a shared machine one lucky repetition of the reference would
    otherwise set every ratio."""
    with open(path) as f:
        data = json.load(f)
    rows = data.get("benchmarks", [])
    # A benchmark timed in wall-clock time carries "/real_time" in its name: the table names it
    # without.
    for r in rows:
        for key in ("run_name", "name"):
            if key in r:
                r[key] = r[key].replace("/real_time", "")
    runs = {r["run_name"]: r for r in rows
            if r.get("run_type") == "aggregate" and r.get("aggregate_name") == "median"}
    # Benchmarks that run once whatever the repetitions (the simulator's deterministic counts) have
    # no median: their one run is taken.
    for r in rows:
        if r.get("run_type", "iteration") == "iteration":
            runs.setdefault(r.get("run_name", r["name"]), r)
    return data.get("context", {}), runs, step_labels(rows)


def ms(row, kind="cpu_time"):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[row.get("time_unit", "ns")]
    return row[kind] * scale


def mib(value):
    return f"{value / 2**20:.1f} MiB"


def gbs(value):
    return f"{value / 1e9:.1f} GB/s"


def main(path):
    context, runs, labels = load(path)
    table = []      # (metric, figure, reference, ratio, budget, verdict)
    missed = []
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
        # The reference is the plain read paired with each of this scan's iterations (same moment,
        # same machine load); the stand-alone plain read where a run has no pairing.
        reference = row.get("paired_read_bytes_per_second") or plain_speed
        ratio = speed / reference if reference else None
        if row.get("error_occurred"):
            verdict = "ERROR: " + row.get("error_message", "")
            missed.append(name)
        elif ratio is not None and ratio < SCAN_RATIO_BUDGET:
            verdict = f"MISSED ({ratio:.3f})"
            missed.append(name)
        else:
            verdict = "met"
        table.append((f"FindPattern {pattern}, {case}", gbs(speed), gbs(reference) if reference else "-",
                      f"{ratio:.2f}" if ratio is not None else "-", f">= {SCAN_RATIO_BUDGET:g}", verdict))

    for name in sorted(n for n in runs if n.startswith("InCache/")):
        row = take(name)
        speed = row.get("bytes_per_second", 0.0)
        table.append((f"scan from cache, {name.split('/')[1]} (16 KiB)", gbs(speed),
                      gbs(plain_speed) if plain_speed else "-",
                      f"{speed / plain_speed:.2f}" if plain_speed else "-", "-", "compute bound of discovery"))

    plain_ms = ms(plain) if plain else None
    # Discovery runs on the script's thread, one pass over the image: it is judged in CPU time,
    # against a plain read paired with each pass and timed the same way.
    for name in sorted(n for n in runs if n.startswith("Discovery/")):
        row = take(name)
        figure = ms(row)
        parts = name.split("/")
        level = parts[3] if len(parts) > 3 else "avx2"
        # The reference is the plain read paired with each pass (same moment, same machine load).
        reference = row.get("paired_read_ms") or plain_ms
        ratio = figure / reference if reference else None
        budget = DISCOVERY_RATIO_BUDGET.get(level)
        if row.get("error_occurred"):
            verdict = "ERROR: " + row.get("error_message", "")
            missed.append(name)
        elif ratio is None:
            verdict = "no reference"
            missed.append(name)
        elif ratio <= budget:
            verdict = "met"
        else:
            verdict = "MISSED"
            missed.append(name)
        table.append((f"whole discovery, one thread, {name.split('/', 1)[1]}", f"{figure:.1f} ms",
                      f"{reference:.1f} ms plain read" if reference else "-",
                      f"{ratio:.2f}" if ratio is not None else "-",
                      f"<= {budget:g}" if budget is not None else "-", verdict))

    npc = {int(m.group(1)): take(n) for n in list(runs)
           if (m := re.fullmatch(r"BM_UpdateNpcFrame/(\d+)", n))}
    if 100 in npc and 1024 in npc:
        small, large = ms(npc[100]) * 1e3, ms(npc[1024]) * 1e3
        growth = large / small
        # Time is shown beside the instruction count; the budget is judged on instructions, as
        # caches make time grow faster than the work once 1024 vehicles no longer fit in them.
        table.append(("UpdateNPC frame, 1024 vehicles (CPU time)", f"{large:.1f} us", f"{small:.1f} us (100 vehicles)",
                      f"{growth:.1f}", "-", "see instructions"))
    # The plug-in's own share of a traffic frame: the same frame against a host that answers every
    # native from a table, without the simulated host's dispatch and world.
    own = take("BM_UpdateNpcFrameOwnWork/1024")
    if own:
        figure = ms(own) * 1e3
        share = figure / FRAME_US
        ok = share <= NPC_FRAME_SHARE_BUDGET and not own.get("error_occurred")
        if not ok:
            missed.append("UpdateNPC own work")
        table.append(("UpdateNPC frame, 1024 vehicles, plug-in's own work", f"{figure:.1f} us",
                      f"{FRAME_US:.0f} us (a 60 fps frame)", f"{share * 100:.2f} %",
                      f"<= {NPC_FRAME_SHARE_BUDGET * 100:g} %", "met" if ok else "MISSED"))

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

    # Each load is judged against the read of the same files paired with it (same moment, same
    # processor): the machine's processors are not equally fast, and a process may move between them.
    for name, label, budget in (("BM_LoadConfigs", "LoadConfigs, every file changed, 2000 files + 500-entry base",
                                 LOAD_CONFIGS_BUDGET),
                                ("BM_ReloadConfigsUnchanged", "LoadConfigs, nothing changed (a menu opening)", None)):
        loaded = take(name)
        if not loaded:
            continue
        read = loaded.get("paired_read_ms")
        ratio = ms(loaded) / read if read else None
        error = loaded.get("error_message")
        ok = not error and ratio is not None and (budget is None or ratio <= budget)
        if not ok and budget is not None:
            missed.append(label)
        verdict = "ERROR: " + error if error else "shown" if budget is None and ok else "met" if ok else "MISSED"
        table.append((label, f"{ms(loaded):.1f} ms", f"{read:.1f} ms reading the bytes" if read else "-",
                      f"{ratio:.2f}" if ratio is not None else "-", f"<= {budget:g}" if budget else "-", verdict))

    # A player's visit to the menu: the plug-in's slowest frame after start-up (its own work: the
    # host's excluded, and the time other programs of the machine had the processor), as a share of
    # a 60 fps frame, and start-up itself.
    for records, judged in ((500, True), (2000, False)):
        run = next((n for n in runs if re.match(rf"BM_MenuVisit/records:{records}(/|$)", n)), None)
        if not run:
            continue
        visit = take(run)
        name = f"slowest frame of a visit to the menu, {records} files + {records}-entry base"
        step = labels.get(run, "")
        if visit.get("error_occurred") or "slowest_frame_ms" not in visit:
            missed.append(name)
            table.append((name, "-", "-", "-", f"<= {VISIT_FRAME_SHARE_BUDGET * 100:g} %",
                          "ERROR: " + visit.get("error_message", "")))
            continue
        slowest = visit["slowest_frame_ms"]
        share = slowest / (FRAME_US / 1e3)
        ok = share <= VISIT_FRAME_SHARE_BUDGET
        if judged and not ok:
            missed.append(name)
        wall, waited = visit.get("slowest_frame_wall_ms", 0.0), visit.get("slowest_frame_waited_ms", 0.0)
        table.append((name, f"{slowest:.2f} ms ({step}; wall {wall:.2f}, of it {waited:.2f} waiting for a processor)",
                      f"{FRAME_US / 1e3:.2f} ms (a 60 fps frame)",
                      f"{share * 100:.1f} %", f"<= {VISIT_FRAME_SHARE_BUDGET * 100:g} %" if judged else "-",
                      ("met" if ok else "MISSED") if judged else "shown"))
        for key, what in (("driving_frame_ms", "median frame while driving, menu closed"),
                          ("menu_frame_ms", "median frame with the menu open")):
            if key in visit:
                table.append((f"  {what}", f"{visit[key] * 1e3:.0f} us", f"{FRAME_US / 1e3:.2f} ms",
                              f"{visit[key] / (FRAME_US / 1e3) * 100:.2f} %", "-", "shown"))
        table.append((f"  start-up, {records} files + {records}-entry base", f"{visit['startup_ms']:.1f} ms", "-", "-",
                      "-", "shown"))

    # Native calls per frame and the peak resident size, from the simulator children. The run
    # names carry the case (0 driving, 1 load list, 2 base list, 5 and 6 the status with and without
    # its chart) and the number of records.
    menu = {}
    for name in list(runs):
        if m := re.match(r"BM_NativeCallsPerFrame/case:(\d+)/records:(\d+)", name):
            menu[(int(m.group(1)), int(m.group(2)))] = take(name)

    def natives(row):
        return None if row is None or row.get("error_occurred") else row.get("natives_per_frame")

    def error_of(*rows):
        return next((r.get("error_message", "") for r in rows if r and r.get("error_occurred")), None)

    for case, (label, extra_questions, cheat_queries) in CLOSED_CASES.items():
        row = menu.get((case, 0))
        if not row:
            continue
        calls = natives(row)
        expected = CLOSED_FRAME_VEHICLE_CALLS + CLOSED_FRAME_CONTROL_QUESTIONS + extra_questions + cheat_queries
        budget = f"as few as written: {expected}"
        if calls is None:
            missed.append(f"native calls, menu closed, {label}")
            table.append((f"native calls per frame, menu closed, {label}", "-", "-", "-", budget,
                          "ERROR: " + (error_of(row) or "")))
            continue
        questions = row.get("control_questions_per_frame", 0.0)
        cheat = row.get("cheat_calls_per_frame", 0.0)
        split = f"{calls - questions - cheat:g} vehicle + {questions:g} controller + {cheat:g} cheat"
        if calls > expected:
            verdict = "MISSED: over"
        elif calls < expected:
            # Fewer than the written input step needs: a question that decides something is skipped.
            verdict = "MISSED: below, a question the written input step needs is not asked"
        else:
            verdict = "met"
        if verdict != "met":
            missed.append(f"native calls, menu closed, {label}")
        table.append((f"native calls per frame, menu closed, {label}", f"{calls:g}", split,
                      f"{calls / expected:.2f}", budget, verdict))
    # The list frames with the gear chart switched off (8 load, 9 base list), judged on their own:
    # the menu's count, the same with 2,000 records as with 20. The same frames with the chart (1, 2)
    # are shown beside; the chart is judged on its own lines below.
    for case, chart_case, label in ((8, 1, "load list"), (9, 2, "base list")):
        small, large = menu.get((case, 20)), menu.get((case, 2000))
        if not (small and large):
            continue
        few, many = natives(small), natives(large)
        name = f"native calls per frame, menu open, {label}, chart off, 2000 records"
        if few is None or many is None:
            missed.append(f"native calls, {label}")
            table.append((name, "-", "-", "-", f"<= {MENU_NATIVES_BUDGET}, as with 20",
                          "ERROR: " + (error_of(small, large) or "")))
            continue
        ok = many <= MENU_NATIVES_BUDGET and many == few
        if not ok:
            missed.append(f"native calls, {label}")
        verdict = "met" if ok else "MISSED: " + ("over 400" if many > MENU_NATIVES_BUDGET else "within 400") + \
            ("; grows with the records" if many != few else "; same as with 20")
        with_chart = natives(menu.get((chart_case, 2000)))
        table.append((name, f"{many:g}", f"{few:g} (20 records)" +
                      (f"; {with_chart:g} with the chart" if with_chart is not None else ""),
                      f"{many / few:.2f}", f"<= {MENU_NATIVES_BUDGET}, as with 20", verdict))

    # The gear chart's own share of a frame: the frame with the chart less the same frame with it
    # switched off, in the status panel and in its busiest frame (the gearbox edit menu with ten
    # gears over a loaded nine: both gearings drawn, one gear named). What the drawing needs: each
    # rectangle is one call and each text seven (begin, string, end, and the font, scale, colour and
    # justification the host forgets after each draw), and its marker asks once whether the car
    # still exists; its rectangles fit beside the menu's own within the host's 399 a frame.
    for with_case, without_case, label in ((5, 6, "status panel"), (10, 11, "gearbox edit, ten gears over nine")):
        chart, plain = menu.get((with_case, 0)), menu.get((without_case, 0))
        if not (chart and plain):
            continue
        name = f"gear chart's own share, {label}"
        with_chart, without = natives(chart), natives(plain)
        if with_chart is None or without is None:
            missed.append(name)
            table.append((name, "-", "-", "-", "what the drawing needs", "ERROR: " + (error_of(chart, plain) or "")))
            continue
        calls = with_chart - without
        rects = chart.get("rects_per_frame", 0.0) - plain.get("rects_per_frame", 0.0)
        texts = chart.get("texts_per_frame", 0.0) - plain.get("texts_per_frame", 0.0)
        needs = rects + CHART_CALLS_PER_TEXT * texts + CHART_MARKER_QUESTIONS
        room = HOST_RECT_LIMIT - plain.get("rects_per_frame", 0.0)
        # The counts are means over the measured frames: compared to a hundredth of a call.
        ok = round(calls, 2) <= round(needs, 2) and round(rects, 2) <= round(room, 2)
        if not ok:
            missed.append(name)
        table.append((name, f"{calls:g} calls: {rects:g} rectangles, {texts:g} texts",
                      f"{with_chart:g} against {without:g} calls without it",
                      f"{calls / needs:.2f}" if needs else "-",
                      f"calls <= {needs:g}; rectangles <= {room:g}", "met" if ok else "MISSED"))

    # Typing a search: every record is filtered by its shown name each frame; the count must stay
    # that of the list without a query.
    typing, looking = menu.get((7, 2000)), menu.get((2, 2000))
    if typing:
        calls = natives(typing)
        reference = natives(looking)
        if calls is None:
            missed.append("native calls, typing a search")
            table.append(("native calls per frame, typing a search, base list, 2000 records", "-", "-", "-",
                          f"<= {MENU_NATIVES_BUDGET}", "ERROR: " + (error_of(typing) or "")))
        else:
            ok = calls <= MENU_NATIVES_BUDGET
            if not ok:
                missed.append("native calls, typing a search")
            table.append(("native calls per frame, typing a search, base list, 2000 records", f"{calls:g}",
                          f"{reference:g} (no query)" if reference is not None else "-",
                          f"{calls / reference:.2f}" if reference else "-",
                          f"<= {MENU_NATIVES_BUDGET}, as without a query", "met" if ok else "MISSED"))

    large, small = menu.get((1, 2000)), menu.get((1, 20))
    if large and not large.get("error_occurred") and "peak_rss_bytes" in large:
        peak, disk = large["peak_rss_bytes"], large["disk_bytes"]
        table.append(("peak resident size, 2000 records + 2000 base entries, load list open", mib(peak),
                      f"{mib(disk)} on disk", f"{peak / disk:.0f}", "shown beside size on disk", "shown"))
        if small and not small.get("error_occurred"):
            growth, grown = peak - small["peak_rss_bytes"], disk - small["disk_bytes"]
            table.append(("  of it for the records (over 20 records)", mib(growth), f"{mib(grown)} on disk",
                          f"{growth / grown:.1f}", "-", f"simulator with 20 records: {mib(small['peak_rss_bytes'])}"))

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
    # Where the native calls go, from the simulator's counts by hash (kept here so the table says
    # why a per-frame count is what it is).
    if any(name.startswith("BM_NativeCallsPerFrame/case:0/") for name in runs):
        print(f"menu closed: {CLOSED_FRAME_VEHICLE_CALLS} calls find the player and the vehicle; the menu's input "
              f"step asks {CLOSED_FRAME_CONTROL_QUESTIONS} controller questions in a frame with nothing pressed "
              "(navigation 6, delay reset 8, hold acceleration 6): every test of the written input step runs "
              "every frame, open or closed, and stops at the answer that decides it, each question asked at most "
              "once a frame; a controller combination adds 1 (its first button), a cheat text 1 (the cheat "
              "query). A closed menu is asked as an open one: the controller's press times and the last "
              "action's time taken while it is closed shape what it does once open.")
    # A discovery below AVX2 is bound by the processor, not by memory: where it misses, say the
    # fastest plain read it meets its budget against.
    for level, budget in DISCOVERY_RATIO_BUDGET.items():
        rows = [runs[n] for n in runs if n.startswith("Discovery/") and n in missed and
                (n.split("/")[3] if len(n.split("/")) > 3 else "avx2") == level]
        speeds = [r["bytes_per_second"] for r in rows if r.get("bytes_per_second")]
        if speeds:
            print(f"whole discovery at {level}: it searches {gbs(min(speeds))} to {gbs(max(speeds))}, bound by the "
                  f"processor; it meets {budget:g}x a plain read where memory reads at most "
                  f"{gbs(budget * min(speeds))} (this machine: {gbs(plain_speed) if plain_speed else '?'}).")
    if any(m.startswith(("native calls, ", "gear chart")) and "closed" not in m for m in missed):
        print("menu open: the count is the same with 2,000 records as with 20 (only visible rows are "
              "drawn, display names and text widths cached); a text costs 7 calls (the host forgets "
              "font, scale, colour and justification after each draw), a rectangle 1. The gear chart "
              "(its stepped lines, axis and labels) is judged on its own lines: what it adds to a frame "
              "against those costs of what it draws, its rectangles beside the menu's own.")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/bench/kestrova_bench.json"))
