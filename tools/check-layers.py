#!/usr/bin/env python3
"""Checks the layering the build declares against what the sources include.

Reads the manifest that CMake writes (build/layers.txt, one line per folder:
"kind|name|folder|files|modules|Qt components declared|Qt components reachable") and fails when
- a module includes a header of a module it does not name in DEPS, or names a module it never includes;
- a module includes a Qt header of a component it does not link, or names a component it never uses;
- a test or tool includes a header of a module outside the modules it links, or a header that is neither
  a module's nor the test kit's ("support/...");
- anything in src/ but the environment reader touches the process environment, or a setting (a "MIRLET_..."
  name in src/) is missing from the settings table of README.md;
- anything in src/ outside src/platform/ includes a header of the operating system or starts processes itself.
Exit status 0 when the tree keeps the rules, 1 with one line per break otherwise.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# Calls that read or change the process environment, and the one file allowed to make them: settings reach
# the program through core/SystemSettings, which reads them through this file.
ENVIRONMENT = re.compile(r"\b(qEnvironmentVariable\w*|qgetenv|qputenv|qunsetenv|getenv|setenv|unsetenv|putenv"
                         r"|environ|QProcessEnvironment::systemEnvironment)\b")
ENVIRONMENT_READER = "src/platform/rtl/Environment.cpp"
SETTING = re.compile(r'"(MIRLET_[A-Z0-9_]+)"')

# Outside src/platform/ nothing calls the operating system: its headers, and Qt's process class, stay there.
OS_LAYER = "src/platform/"
OS_HEADER = re.compile(r"^(unistd\.h|fcntl\.h|signal\.h|csignal|spawn\.h|dlfcn\.h|pwd\.h|grp\.h|dirent\.h|poll\.h"
                       r"|termios\.h|utime\.h|syslog\.h|sys/.+|linux/.+|QProcess)$")
OS_CALL = re.compile(r"\b(QProcess)\b")


class Unit:
    def __init__(self, line):
        kind, name, folder, files, modules, declared, reach = line.rstrip("\n").split("|")
        self.kind, self.name, self.folder = kind, name, folder
        self.files = [f for f in files.split(",") if f]
        self.modules = [m for m in modules.split(",") if m]
        self.qt_declared = [c for c in declared.split(",") if c]
        self.qt_reach = set(c for c in reach.split(",") if c)


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return [Unit(line) for line in f if line.strip()]


def includes(root, rel):
    """(line number, "<" or '"', name) of each #include of a file."""
    out = []
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                out.append((number, m.group(1), m.group(2)))
    return out


def qt_component(qt_headers, name, cache):
    """The Qt component ("Core", "Widgets"...) that ships header `name`, or None."""
    if name in cache:
        return cache[name]
    found = None
    if "/" in name:
        top = name.split("/", 1)[0]
        if top.startswith("Qt") and os.path.exists(os.path.join(qt_headers, name)):
            found = top[2:]
    elif name.startswith("Q"):
        for d in sorted(os.listdir(qt_headers)):
            if d.startswith("Qt") and os.path.isfile(os.path.join(qt_headers, d, name)):
                found = d[2:]
                break
    cache[name] = found
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", required=True, help="the source tree")
    ap.add_argument("--manifest", required=True, help="layers.txt of the build folder")
    ap.add_argument("--qt-headers", required=True, help="Qt's include folder (holding QtCore, QtWidgets...)")
    args = ap.parse_args()

    units = read_manifest(args.manifest)
    modules = {u.name: u for u in units if u.kind == "module"}
    # Include name of each module's folder ("platform/db") -> module name.
    by_include = {}
    for m in modules.values():
        by_include[os.path.relpath(m.folder, "src")] = m.name

    def closure(names):
        seen, todo = [], list(names)
        while todo:
            n = todo.pop(0)
            if n not in seen and n in modules:
                seen.append(n)
                todo.extend(modules[n].modules)
        return seen

    def owner(include):
        """The module whose header `include` names, or None."""
        folder, _, _ = include.rpartition("/")
        return by_include.get(folder)

    problems = []
    qt_cache = {}
    for u in units:
        in_src = u.folder == "src" or u.folder.startswith("src/")
        if u.kind == "module" or in_src:
            allowed = set(u.modules) | ({u.name} if u.kind == "module" else set())
            what = "its DEPS" if u.kind == "module" else "its MODULES"
        else:
            allowed = set(closure(u.modules))
            what = "the modules it links"
        used_modules, used_qt = set(), set()
        for rel in u.files:
            for number, kind, name in includes(args.root, rel):
                where = f"{rel}:{number}"
                if kind == "<":
                    component = qt_component(args.qt_headers, name, qt_cache)
                    if component:
                        used_qt.add(component)
                        if u.kind == "module" and component not in u.qt_reach:
                            problems.append(f"{where}: <{name}> is Qt {component}, which module {u.name} does "
                                            f"not link (add it to QT)")
                    continue
                if "/" not in name:
                    continue  # the folder's own header, or one generated in the build folder
                module = owner(name)
                if module is None:
                    if name.startswith("support/") and not in_src:
                        if not os.path.isfile(os.path.join(args.root, "tests", name)):
                            problems.append(f"{where}: \"{name}\" is not in tests/support")
                        continue
                    problems.append(f"{where}: \"{name}\" is no module's header")
                    continue
                if not os.path.isfile(os.path.join(args.root, "src", name)):
                    problems.append(f"{where}: \"{name}\" does not exist")
                    continue
                used_modules.add(module)
                if module not in allowed:
                    problems.append(f"{where}: \"{name}\" belongs to module {module}, which is not in {what} "
                                    f"of {u.name}")
        if u.kind == "module":
            for d in u.modules:
                if d not in used_modules:
                    problems.append(f"{u.folder}: module {u.name} names {d} in DEPS but includes none of its "
                                    f"headers")
            for c in u.qt_declared:
                if c not in used_qt:
                    problems.append(f"{u.folder}: module {u.name} links Qt {c} but includes none of its headers")

    for u in units:
        if not (u.folder == "src" or u.folder.startswith("src/")):
            continue
        for rel in u.files:
            if rel == ENVIRONMENT_READER:
                continue
            with open(os.path.join(args.root, rel), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    code = line.split("//", 1)[0]
                    m = ENVIRONMENT.search(code)
                    if m:
                        problems.append(f"{rel}:{number}: {m.group(1)}: the environment is read only by "
                                        f"{ENVIRONMENT_READER} (settings: core/SystemSettings)")

    for u in units:
        if not u.folder.startswith("src/") or (u.folder + "/").startswith(OS_LAYER):
            continue
        for rel in u.files:
            for number, kind, name in includes(args.root, rel):
                if kind == "<" and OS_HEADER.match(name):
                    problems.append(f"{rel}:{number}: <{name}>: only {OS_LAYER} calls the operating system")
            with open(os.path.join(args.root, rel), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    code = line.split("//", 1)[0]
                    if INCLUDE.match(code):
                        continue
                    m = OS_CALL.search(code)
                    if m:
                        problems.append(f"{rel}:{number}: {m.group(1)}: only {OS_LAYER} starts processes")

    with open(os.path.join(args.root, "README.md"), encoding="utf-8") as f:
        table = set(re.findall(r"`(MIRLET_[A-Z0-9_]+)`", f.read()))
    for u in units:
        if not (u.folder == "src" or u.folder.startswith("src/")):
            continue
        for rel in u.files:
            with open(os.path.join(args.root, rel), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    for name in SETTING.findall(line):
                        if name not in table:
                            problems.append(f"{rel}:{number}: setting {name} is missing from the table of README.md")

    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layering problem(s)")
        return 1
    print(f"layering: {len(units)} folders keep their declared dependencies")
    return 0


if __name__ == "__main__":
    sys.exit(main())
