#!/usr/bin/env python3
"""Checks bench/run on a built tree: a quick run into a temporary folder succeeds, its
results.json holds a timed result for every benchmark each program lists, each time is set
against the baseline given, and its chart is well-formed XML.

    run_check.py BUILD_DIR
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import types

HERE = os.path.dirname(os.path.abspath(__file__))


def load_runner():
    # bench/run has no .py suffix, so it is compiled and run here as a module of its own.
    path = os.path.join(HERE, "run")
    module = types.ModuleType("bench_run")
    module.__file__ = path
    with open(path) as source:
        exec(compile(source.read(), path, "exec"), module.__dict__)
    return module


def main(build_dir):
    runner = load_runner()
    problems = []
    # A baseline of one scenario that took a second: its ratio must be its median in seconds.
    known = "time/BM_TimeStringToTicks/case:0"
    with tempfile.TemporaryDirectory(prefix="bench-run-check-") as out:
        baseline = os.path.join(out, "baseline.json")
        with open(baseline, "w") as text:
            json.dump({"scenarios": [{"name": known,
                                      "sizes": [{"size": None, "median_s": 1.0}]}]}, text)
        done = subprocess.run([sys.executable, os.path.join(HERE, "run"), "--quick",
                               "--no-build", "--build-dir", build_dir, "--out", out,
                               "--baseline", baseline])
        if done.returncode != 0:
            problems.append("bench/run --quick exited with %d" % done.returncode)
        with open(os.path.join(out, "results.json")) as text:
            results = json.load(text)
        ran = {}
        for scenario in results["scenarios"]:
            for record in scenario["sizes"]:
                ran[(record["program"], record["benchmark"])] = record
                compared = record.get("x_baseline")
                if scenario["name"] == known:
                    if compared is None or abs(compared - record.get("median_s", 0)) > 1e-12:
                        problems.append("%s: %s over a baseline of 1 s" % (known, compared))
                elif compared is not None:
                    problems.append("%s: set against a baseline it is not in" % scenario["name"])
        env = dict(os.environ, **runner.QUICK_ENV)
        for program, path in runner.find_programs(build_dir):
            listed = runner.quick_selection(program, runner.list_instances(path, env))
            if not listed:
                problems.append("%s lists no benchmarks" % program)
            for name in listed:
                record = ran.get((program, name))
                if record is None:
                    problems.append("%s/%s: missing from results.json" % (program, name))
                elif not record.get("median_s") or "error" in record:
                    problems.append("%s/%s: no time (%s)"
                                    % (program, name, record.get("error", "?")))
        svg = os.path.join(out, "results.svg")
        if shutil.which("xmllint"):
            if subprocess.run(["xmllint", "--noout", svg]).returncode != 0:
                problems.append("results.svg is not well-formed XML")
        else:
            print("xmllint is not installed: results.svg not checked")
        with open(svg) as text:
            if "<polyline" not in text.read():
                problems.append("results.svg draws no scenario")
    for problem in problems:
        print("run_check: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: run_check.py BUILD_DIR", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(os.path.abspath(sys.argv[1])))
