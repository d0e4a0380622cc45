#!/usr/bin/env python3
"""Checks that CTest runs every GoogleTest case of every test program exactly once.

Reads the registered tests from `ctest --show-only=json-v1` in the build folder and the cases of each
tests_* program from `--gtest_list_tests`; fails on a case no test runs, a case two tests run, a test
that runs no case, a program run without a filter, and two tests of one name.
"""

import argparse
import collections
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


def gtest_filter_regex(text):
    """The names a --gtest_filter value selects, as one regular expression."""

    def alternatives(part):
        globs = [g for g in part.split(":") if g]
        if not globs:
            return None
        return "|".join(re.escape(g).replace(r"\*", ".*").replace(r"\?", ".") for g in globs)

    positive, _, negative = text.partition("-")
    pos = alternatives(positive) or ".*"
    neg = alternatives(negative)
    return re.compile(("(?!(?:%s)$)" % neg if neg else "") + "(?:%s)$" % pos)


def list_cases(program):
    out = subprocess.run([program, "--gtest_list_tests"], check=True, capture_output=True, text=True,
                         timeout=120, env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    cases, suite = [], None
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        elif suite:
            cases.append(suite + line.split("#")[0].strip())
    return cases


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--ctest", default="ctest")
    args = parser.parse_args()

    # ctest writes its log into the folder it reads, and that folder is the one a running ctest logs to:
    # read a copy of the test lists (they name the programs by absolute paths).
    with tempfile.TemporaryDirectory() as copy:
        for root, dirs, files in os.walk(args.build):
            dirs[:] = [d for d in dirs if d != "Testing"]
            if "CTestTestfile.cmake" in files:
                target = os.path.join(copy, os.path.relpath(root, args.build))
                os.makedirs(target, exist_ok=True)
                shutil.copy(os.path.join(root, "CTestTestfile.cmake"), target)
        shown = subprocess.run([args.ctest, "--show-only=json-v1"], cwd=copy, check=True, capture_output=True,
                               text=True, timeout=300).stdout
    tests = json.loads(shown)["tests"]
    errors = []
    names = collections.Counter(t["name"] for t in tests)
    errors += ["two tests named %s" % n for n, c in names.items() if c > 1]

    filters = collections.defaultdict(list)  # program -> [(test name, regex)]
    for t in tests:
        command = t.get("command") or []
        if not command or not os.path.basename(command[0]).startswith("tests_"):
            continue
        program = os.path.realpath(command[0])
        value = next((a.split("=", 1)[1] for a in command[1:] if a.startswith("--gtest_filter=")), None)
        if value is None:
            errors.append("%s runs %s without a filter" % (t["name"], program))
            continue
        filters[program].append((t["name"], gtest_filter_regex(value)))

    programs = set(filters)
    for root, _, files in os.walk(os.path.join(args.build, "tests")):
        for f in files:
            path = os.path.join(root, f)
            if f.startswith("tests_") and os.access(path, os.X_OK) and os.path.isfile(path):
                programs.add(os.path.realpath(path))

    total = 0
    for program in sorted(programs):
        cases = list_cases(program)
        total += len(cases)
        used = collections.Counter()
        for case in cases:
            by = [name for name, rx in filters.get(program, []) if rx.match(case)]
            used.update(by)
            if len(by) != 1:
                errors.append("%s: %s is run by %d tests %s" % (os.path.basename(program), case, len(by), by))
        for name, _ in filters.get(program, []):
            if not used[name]:
                errors.append("%s runs no case of %s" % (name, os.path.basename(program)))
        print("%s: %d cases, %d tests" % (os.path.basename(program), len(cases), len(filters.get(program, []))))

    print("%d programs, %d cases, %d tests of programs" % (len(programs), total, sum(map(len, filters.values()))))
    for e in errors:
        print("error:", e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
