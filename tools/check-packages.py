#!/usr/bin/env python3
"""Checks that everything the configure step found under /usr comes from packages.txt.

Reads the build's CMakeCache.txt: every program or library it found (FILEPATH entries) and every CMake
package configuration it loaded (<Name>_DIR entries) under /usr. Each is traced to its Debian package with
`dpkg -S`, and that package must lie in the dependency closure of packages.txt (`apt-cache depends
--recurse`, without recommends or suggests). Exit status 0 when it does for all, 1 with one line per miss.
"""

import argparse
import glob
import os
import re
import subprocess
import sys

# Finds that the build does not use, skipped by cache entry name, each with the reason.
SKIPPED = {
    # CTest's own optional tools: `ctest -T memcheck` and coverage runs, which neither run.sh nor test.sh use.
    "MEMORYCHECK_COMMAND": "CTest's memcheck, not used by the build or the tests",
    "COVERAGE_COMMAND": "CTest's coverage, not used by the build or the tests",
    # Qt Gui's CMake package looks for Vulkan headers and loader; no target of ours uses Vulkan.
    "Vulkan_LIBRARY": "optional find of Qt Gui's package; nothing here uses Vulkan",
    "Vulkan_INCLUDE_DIR": "optional find of Qt Gui's package; nothing here uses Vulkan",
    "Vulkan_GLSLC_EXECUTABLE": "optional find of Qt Gui's package; nothing here uses Vulkan",
    "Vulkan_GLSLANG_VALIDATOR_EXECUTABLE": "optional find of Qt Gui's package; nothing here uses Vulkan",
    # FindOpenGL also records the legacy and GLU libraries when they happen to be installed.
    "OPENGL_glu_LIBRARY": "optional find of FindOpenGL (GLU); nothing here links GLU",
    "OPENGL_gl_LIBRARY": "optional find of FindOpenGL (legacy libGL); Qt links the GLVND libraries",
    "OPENGL_egl_LIBRARY": "optional find of FindOpenGL (EGL); Qt links only libOpenGL and libGLX",
}

ENTRY = re.compile(r"^([A-Za-z0-9_.+\-]+):(FILEPATH|PATH|INTERNAL)=(/.*)$")
# Programs that the build runs but CMake records as internal entries.
INTERNAL_PROGRAMS = {"CMAKE_COMMAND", "CMAKE_CTEST_COMMAND", "_Python3_EXECUTABLE"}


def package_names(path):
    with open(path, encoding="utf-8") as f:
        names = []
        for line in f:
            name = line.split("#", 1)[0].strip()
            if name:
                names.append(name)
        return names


def closure(packages):
    """Every package reachable from `packages` through Depends and Pre-Depends (virtual names included)."""
    out = subprocess.run(
        ["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
         "--no-breaks", "--no-replaces", "--no-enhances"] + packages,
        capture_output=True, text=True, check=False).stdout
    reached = set(packages)
    for line in out.splitlines():
        line = line.strip()
        if not line:
            continue
        if ":" in line and line.split(":", 1)[0].lstrip("|") in ("Depends", "PreDepends"):
            line = line.split(":", 1)[1].strip()
        name = line.strip("<>").split(":", 1)[0]
        if name:
            reached.add(name)
    return reached


def owners(path):
    """Debian packages that own `path` (following links; /usr-merged forms tried too), or an empty list."""
    candidates = []
    for p in (path, os.path.realpath(path)):
        candidates.append(p)
        if p.startswith("/usr/lib/") or p.startswith("/usr/bin/") or p.startswith("/usr/sbin/"):
            candidates.append(p[4:])
    for c in candidates:
        r = subprocess.run(["dpkg", "-S", c], capture_output=True, text=True, check=False)
        if r.returncode == 0:
            found = []
            for line in r.stdout.splitlines():
                if ": " not in line:
                    continue
                pkgs, owned = line.rsplit(": ", 1)
                if owned.strip() != c:
                    continue
                found += [p.strip().split(":", 1)[0] for p in pkgs.split(",")]
            if found:
                return found
    return []


def config_file(folder, entry):
    """The package configuration file of a <Name>_DIR entry."""
    name = entry[:-len("_DIR")]
    for pattern in (f"{name}Config.cmake", f"{name.lower()}-config.cmake", "*Config.cmake", "*-config.cmake"):
        hits = sorted(glob.glob(os.path.join(folder, pattern)))
        if hits:
            return hits[0]
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cache", required=True, help="the build's CMakeCache.txt")
    ap.add_argument("--packages", required=True, help="packages.txt")
    args = ap.parse_args()

    wanted = []
    with open(args.cache, encoding="utf-8") as f:
        for line in f:
            m = ENTRY.match(line.rstrip("\n"))
            if not m:
                continue
            name, kind, value = m.groups()
            if name in SKIPPED or (kind == "INTERNAL" and name not in INTERNAL_PROGRAMS):
                continue
            if not value.startswith("/usr/"):
                # A program the build runs must come from Debian too, not from a folder of this machine.
                if name in INTERNAL_PROGRAMS:
                    wanted.append((name, value))
                continue
            if kind in ("FILEPATH", "INTERNAL"):
                if os.path.isfile(value):
                    wanted.append((name, value))
            elif name.endswith("_DIR") and os.path.isdir(value):
                cfg = config_file(value, name)
                if cfg:
                    wanted.append((name, cfg))

    reached = closure(package_names(args.packages))
    misses = []
    for name, path in wanted:
        pkgs = owners(path)
        if not pkgs:
            misses.append(f"{name}: {path} belongs to no Debian package")
        elif not any(p in reached for p in pkgs):
            misses.append(f"{name}: {path} comes from {', '.join(pkgs)}, which no line of packages.txt brings")
    for m in misses:
        print(m)
    print(f"{len(wanted)} finds checked, {len(misses)} not brought by packages.txt")
    return 1 if misses else 0


if __name__ == "__main__":
    sys.exit(main())
