#!/usr/bin/env python3
"""Writes the table of units that declare the meta-object classes of the tree, for UnitName.

usage: unitnames.py OUTPUT SOURCE_ROOT

A class's unit is the header that declares it, without its extension; a header named "Unit_Topic.h" beside
"Unit.h" is part of the unit "Unit" (a unit whose implementation and helpers are split by topic). A header that holds
the classes of more than one unit names the unit of the classes that follow with a line "// unit: Name". The classes
are those with Q_OBJECT or Q_GADGET, written out or made by a macro of the same header whose first parameter names
the class. Each line of the output is one entry {"namespace::Class", "Unit"}. The file is rewritten only when its
text changes, so the module is not compiled again for a header change that adds no class.
"""

import os
import re
import sys

TOKEN = re.compile(r"[A-Za-z_]\w*|::|\S")
COMMENT_OR_LITERAL = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)\(([^)]*)\)(.*)$")
UNIT_LINE = re.compile(r"^[ \t]*//[ \t]*unit:[ \t]*(\w+)[ \t]*$", re.M)


def strip(text):
    """The text without comments and literals, preprocessor lines joined with their continuations."""
    text = COMMENT_OR_LITERAL.sub(lambda m: ("\n" * m.group(0).count("\n") or " ") if m.group(0)[0] == "/" else '""', text)
    return text.replace("\\\n", " ")


def class_macros(lines):
    """Macros whose body defines a meta-object class named by their first parameter."""
    macros = set()
    for line in lines:
        m = DEFINE.match(line)
        if not m:
            continue
        params = [p.strip() for p in m.group(2).split(",")]
        body = m.group(3)
        if params and re.search(r"\bclass\s+%s\b" % re.escape(params[0]), body) and re.search(
            r"\bQ_(OBJECT|GADGET)\b", body
        ):
            macros.add(m.group(1))
    return macros


def classes(text):
    """The meta-object classes a header declares: (qualified name, unit of its "// unit:" line or None)."""
    lines = strip(UNIT_LINE.sub(r"@unit \1", text)).split("\n")
    macros = class_macros(lines)
    code = "\n".join(l for l in lines if not l.lstrip().startswith("#"))
    tokens = TOKEN.findall(code)
    found = []
    # each open brace: ("namespace", name), ("class", name, [is meta-object]) or ("other",)
    scopes = []
    pending = None  # what the next "{" opens
    unit = None
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t == "@" and tokens[i + 1 : i + 2] == ["unit"] and i + 2 < len(tokens):
            unit = tokens[i + 2]
            i += 3
            continue
        if t == "namespace":
            j, name = i + 1, []
            while j < len(tokens) and (re.match(r"\w", tokens[j]) or tokens[j] == "::"):
                name.append(tokens[j])
                j += 1
            if j < len(tokens) and tokens[j] == "{":
                pending = ("namespace", "".join(name))
            i = j
            continue
        if t in ("class", "struct") and (i == 0 or tokens[i - 1] not in ("enum", "friend")):
            j = i + 1
            if j < len(tokens) and re.match(r"[A-Za-z_]", tokens[j]):
                name = tokens[j]
                j += 1
                if j < len(tokens) and tokens[j] == "final":
                    j += 1
                if j < len(tokens) and tokens[j] in (":", "{"):
                    while j < len(tokens) and tokens[j] not in ("{", ";"):
                        j += 1
                    if j < len(tokens) and tokens[j] == "{":
                        pending = ("class", name)
                        i = j
                        continue
            i += 1
            continue
        if t in macros and i + 2 < len(tokens) and tokens[i + 1] == "(" and all(s[0] != "other" for s in scopes):
            found.append((qualified(scopes, tokens[i + 2]), unit))
            i += 3
            continue
        if t == "{":
            if pending and pending[0] == "class" and any(s[0] == "other" for s in scopes):
                pending = None  # a class inside a function
            if pending and pending[0] == "class":
                scopes.append(("class", pending[1], [False], unit))
            elif pending:
                scopes.append(pending)
            else:
                scopes.append(("other",))
            pending = None
        elif t == "}":
            if scopes:
                scope = scopes.pop()
                if scope[0] == "class" and scope[2][0]:
                    found.append((qualified(scopes, scope[1]), scope[3]))
        elif t == ";":
            pending = None
        elif t in ("Q_OBJECT", "Q_GADGET") and scopes and scopes[-1][0] == "class":
            scopes[-1][2][0] = True
        i += 1
    return found


def qualified(scopes, name):
    return "::".join([s[1] for s in scopes if s[0] in ("namespace", "class") and s[1]] + [name])


def unit_of(path):
    folder, file = os.path.split(path)
    stem = unit = os.path.splitext(file)[0]
    while "_" in unit:
        unit = unit.rsplit("_", 1)[0]
        if os.path.isfile(os.path.join(folder, unit + ".h")):
            return unit
    return stem


def main():
    output, root = sys.argv[1], sys.argv[2]
    entries = {}
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for file in sorted(files):
            if not file.endswith(".h"):
                continue
            path = os.path.join(folder, file)
            with open(path, encoding="utf-8") as f:
                for name, unit in classes(f.read()):
                    entries.setdefault(name, unit or unit_of(path))
    text = "// Made by unitnames.py from the headers of the tree; not edited by hand.\n" + "".join(
        '{"%s", "%s"},\n' % (name, entries[name]) for name in sorted(entries)
    )
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
