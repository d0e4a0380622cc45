#!/usr/bin/env python3
"""Checks that everything the configure step found under /usr comes from packages.txt.

Reads the build's CMakeCache.txt: every program or library it found (FILEPATH entries) and every CMake
package configuration it loaded (<Name>_DIR entries) under /usr. Each is traced to its Debian package with
`dpkg -S`, and that package must lie in the dependency closure of packages.txt (`apt-cache depends
--recurse`, without recommends or suggests). Names carry their architecture when it is not the machine's own
(wine32:i386), on both sides. Every line of packages.txt must be known to apt. Exit status 0 when all is
found, 1 with one line per miss.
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


def native_architectures():
    """The qualifiers that name a package of this machine's own kind: its architecture, "all" and "any"."""
    out = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=False).stdout
    return {out.strip(), "all", "any"}


def qualified(name, native):
    """`name` as this check compares it: "libc6" for libc6:amd64, "libc6:i386" for a foreign architecture."""
    base, _, arch = name.partition(":")
    return base if not arch or arch in native else f"{base}:{arch}"


def closure(packages, native):
    """Every package reachable from `packages` through Depends and Pre-Depends (virtual names included), and
    those of `packages` that apt does not know (a foreign architecture dpkg has not been told of, a typo)."""
    out = subprocess.run(
        ["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
         "--no-breaks", "--no-replaces", "--no-enhances"] + packages,
        capture_output=True, text=True, check=False).stdout
    reached = {qualified(p, native) for p in packages}
    listed = set()
    for line in out.splitlines():
        if line and not line[0].isspace():
            listed.add(qualified(line.strip().strip("<>"), native))
        line = line.strip()
        if not line:
            continue
        if ":" in line and line.split(":", 1)[0].lstrip("|") in ("Depends", "PreDepends"):
            line = line.split(":", 1)[1].strip()
        name = qualified(line.strip("<>"), native)
        if name:
            reached.add(name)
    unknown = [p for p in packages if qualified(p, native) not in listed]
    return reached, unknown


def owners(path, native):
    """Debian packages that own `path`, qualified as `qualified` gives them (following links; /usr-merged forms
    tried too), or an empty list."""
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
                found += [qualified(p.strip(), native) for p in pkgs.split(",")]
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

    native = native_architectures()
    reached, unknown = closure(package_names(args.packages), native)
    misses = [f"{p}: named by packages.txt, but apt does not know it (a package of another architecture needs "
              f"`dpkg --add-architecture` and `apt-get update`, as tools/prepare.sh does)" for p in unknown]
    for name, path in wanted:
        pkgs = owners(path, native)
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
