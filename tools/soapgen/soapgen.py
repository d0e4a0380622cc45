#!/usr/bin/env python3
"""Generates the C++ of a service proxy unit from its .soap table.

    soapgen.py unit <namespaces.soap> <Unit.soap> <out-dir>      writes <Unit>.h and <Unit>.cpp
    soapgen.py startup <out.cpp> <Unit> [<Unit>...]              writes the start-up registration in that order

The format is described in src/edocument/README.md.
"""

import re
import sys
from pathlib import Path

BUILTIN = {
    # name: (kind, C++ field type, type info expression)
    "string": ("String", "QString", "&soap::TypeInfo_string"),
    "Integer": ("Integer", "int", "&soap::TypeInfo_Integer"),
    "Int64": ("Int64", "qint64", "&soap::TypeInfo_Int64"),
    "Double": ("Double", "double", "&soap::TypeInfo_Double"),
    "Boolean": ("Boolean", "bool", "&soap::TypeInfo_Boolean"),
    "TByteDynArray": ("Bytes", "QByteArray", "&soap::TypeInfo_TByteDynArray"),
    "TXSDateTime": ("DateTime", "soap::TXSDateTime", "&soap::TXSDateTime::StaticType"),
    "TXSDate": ("Date", "soap::TXSDate", "&soap::TXSDate::StaticType"),
    "TXSTime": ("Time", "soap::TXSTime", "&soap::TXSTime::StaticType"),
    "TXSDecimal": ("Decimal", "soap::TXSDecimal", "&soap::TXSDecimal::StaticType"),
}
OBJECT_KINDS = {"DateTime", "Date", "Time", "Decimal", "Class"}
SCALAR_INIT = {"Integer": " = 0", "Int64": " = 0", "Double": " = 0", "Boolean": " = false", "Enum": " = 0"}
SIMPLE_ARRAY = {
    "String": "QStringList",
    "Integer": "QList<int>",
    "Enum": "QList<int>",
    "Int64": "QList<qint64>",
    "Double": "QList<double>",
    "Boolean": "QList<bool>",
    "Bytes": "QList<QByteArray>",
}
MARKS = {"optional": 1, "unbounded": 2, "nillable": 4, "unqualified": 8, "attribute": 16, "text": 32}
OPTIONS = {"ioDocument": 1, "ioLiteral": 2, "ioSOAP12": 64}
CPP_KEYWORDS = set(
    """alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t class
    compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default
    delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline int long
    mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public register
    reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch template this
    thread_local throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor
    xor_eq NULL TRUE FALSE EOF""".split()
)
# Names the generated classes and their bases already use.
RESERVED = {"StaticType", "RemotableType", "Field_", "Raise_", "DataContext", "SerializationOptions",
            "SetSerializationOptions", "ClassName", "Message", "SetMessage", "what"}
# Letters of XML names that C++ identifiers are spelled without; the XML name keeps them.
ASCII_LETTERS = str.maketrans("İıŞşĞğÜüÖöÇç", "IiSsGgUuOoCc")


def ascii_spelling(name):
    ascii_name = name.translate(ASCII_LETTERS)
    if not ascii_name.isascii():
        raise SoapError(f"no C++ spelling for {name}")
    return ascii_name


def cpp_enumerator(name):
    a = ascii_spelling(name)
    return a + "_" if a in CPP_KEYWORDS else a


def cpp_identifier(name):
    """The C++ spelling of a member name: ASCII, with a trailing underscore where it would be a keyword."""
    a = ascii_spelling(name)
    return a + "_" if a in CPP_KEYWORDS or a in RESERVED else a


class SoapError(Exception):
    pass


class Member:
    def __init__(self, name, type_name, flags, xml, line):
        self.name, self.type_name, self.flags, self.xml, self.line = name, type_name, flags, xml, line
        self.cpp = cpp_identifier(name)


class Type:
    def __init__(self, kind, name, line):
        self.kind = kind  # class, enum, array, string, integer
        self.name = name
        self.line = line
        self.ext = ""
        self.ns = ""
        self.literal = False
        self.base = None
        self.item = None
        self.values = []  # enum: (name, xml or "")
        self.members = []


class Op:
    def __init__(self, name, params, result, action):
        self.name, self.params, self.result, self.action = name, params, result, action


class Unit:
    def __init__(self):
        self.name = None
        self.default_flags = 0
        self.type_ns = ""  # namespace of the types that name none
        self.sources = 1  # generated source files the class definitions are spread over
        self.port = None
        self.guid = ""
        self.port_steps = []  # (op, args...)
        self.ops = []
        self.faults = []
        self.types = []
        self.by_name = {}


def tokenize(text, line):
    tokens = []
    for m in re.finditer(r'"((?:[^"\\]|\\.)*)"|(@"(?:[^"\\]|\\.)*"|[^\s"]+)', text):
        if m.group(1) is not None:
            tokens.append(("str", m.group(1)))
        else:
            tokens.append(("word", m.group(2)))
    return tokens


class Parser:
    def __init__(self, namespaces):
        self.namespaces = namespaces
        self.unit = Unit()
        self.current = None

    def fail(self, line, msg):
        raise SoapError(f"line {line}: {msg}")

    def expand(self, text, line):
        def sub(m):
            if m.group(1) not in self.namespaces:
                self.fail(line, f"unknown namespace ${{{m.group(1)}}}")
            return self.namespaces[m.group(1)]

        return re.sub(r"\$\{([\w-]+)\}", sub, text)

    def namespace(self, token, line):
        kind, value = token
        if kind == "str":
            return self.expand(value, line)
        if value.startswith('@"'):
            return self.expand(value[2:-1], line)
        if value.startswith("@"):
            if value[1:] not in self.namespaces:
                self.fail(line, f"unknown namespace {value}")
            return self.namespaces[value[1:]]
        self.fail(line, f"namespace expected, found {value}")

    def parse(self, text):
        for number, raw in enumerate(text.splitlines(), 1):
            stripped = raw.split(" #")[0].rstrip() if not raw.lstrip().startswith("#") else ""
            if not stripped.strip():
                continue
            indented = raw[0] in " \t"
            if indented:
                self.inner(stripped.strip(), number)
            else:
                self.outer(stripped.strip(), number)
        if not self.unit.name:
            raise SoapError("no unit line")
        for t in self.unit.types:
            if t.kind == "enum" and not t.values:
                self.fail(t.line, f"enum {t.name} has no values")
        return self.unit

    def outer(self, text, line):
        word, _, rest = text.partition(" ")
        u = self.unit
        if word == "unit":
            u.name = rest.strip()
            self.current = None
        elif word == "members":
            u.default_flags = 0
            self.current = None
            for w in rest.split():
                if w == "unqualified":
                    u.default_flags |= MARKS["unqualified"]
                elif w == "optional":
                    u.default_flags |= MARKS["optional"]
                elif w not in ("qualified", "required"):
                    self.fail(line, f"unknown member default {w}")
        elif word == "typens":
            tokens = tokenize(rest, line)
            if len(tokens) != 1:
                self.fail(line, "typens <namespace>")
            u.type_ns = self.namespace(tokens[0], line)
            self.current = None
        elif word == "sources":
            if not rest.strip().isdigit() or not 1 <= int(rest) <= 32:
                self.fail(line, "sources <1..32>")
            u.sources = int(rest)
            self.current = None
        elif word == "port":
            parts = rest.split()
            if len(parts) != 2:
                self.fail(line, "port <Name> <{GUID}>")
            u.port, u.guid = parts
            self.current = "port"
        elif word in ("class", "enum", "array", "string", "integer"):
            self.type_header(word, rest, line)
        else:
            self.fail(line, f"unknown statement {word}")

    def type_header(self, kind, rest, line):
        head, eq, values = rest.partition("=")
        tokens = tokenize(head, line)
        if not tokens or tokens[0][0] != "word":
            self.fail(line, "type name expected")
        t = Type(kind, tokens[0][1], line)
        t.ns = self.unit.type_ns
        i = 1
        while i < len(tokens):
            k, v = tokens[i]
            if k == "str":
                t.ext = v
            elif v.startswith("@"):
                t.ns = self.namespace(tokens[i], line)
            elif v == "literal":
                t.literal = True
            elif v == ":" and i + 1 < len(tokens):
                t.base = tokens[i + 1][1]
                i += 1
            elif v == "of" and i + 1 < len(tokens):
                t.item = tokens[i + 1][1]
                i += 1
            else:
                self.fail(line, f"unexpected {v}")
            i += 1
        if kind == "enum":
            if not eq:
                self.fail(line, "enum needs = values")
            self.enum_values(t, values)
        elif eq:
            self.fail(line, "only enumerations take = values")
        if kind == "class" and not t.base:
            t.base = "TRemotable"
        if kind == "array" and not t.item:
            self.fail(line, "array needs 'of <item>'")
        if t.name in self.unit.by_name:
            self.fail(line, f"{t.name} declared twice")
        self.unit.types.append(t)
        self.unit.by_name[t.name] = t
        self.current = t

    def enum_values(self, t, text):
        for m in re.finditer(r'(\w+)(?:="([^"]*)")?', text):
            t.values.append((m.group(1), m.group(2) or ""))

    def inner(self, text, line):
        if self.current == "port":
            return self.port_line(text, line)
        if isinstance(self.current, Type) and self.current.kind == "enum":
            return self.enum_values(self.current, text)
        if not isinstance(self.current, Type) or self.current.kind != "class":
            self.fail(line, "indented line outside a class or port")
        m = re.fullmatch(r"(\w+)\s*:\s*(\w+)\s*(?:\((.*)\))?", text)
        if not m:
            self.fail(line, "member: Name: Type (marks)")
        flags = self.unit.default_flags
        xml = ""
        for mark in filter(None, (x.strip() for x in (m.group(3) or "").split(","))):
            if mark.startswith("xml="):
                xml = mark[4:].strip('"')
            elif mark == "required":
                flags &= ~MARKS["optional"]
            elif mark == "qualified":
                flags &= ~MARKS["unqualified"]
            elif mark in MARKS:
                flags |= MARKS[mark]
            else:
                self.fail(line, f"unknown mark {mark}")
        self.current.members.append(Member(m.group(1), m.group(2), flags, xml, line))

    def port_line(self, text, line):
        u = self.unit
        word, _, rest = text.partition(" ")
        tokens = tokenize(rest, line)
        strs = [self.expand(v, line) for k, v in tokens if k == "str"]
        if word == "interface":
            if len(tokens) != 2:
                self.fail(line, 'interface <namespace> "<encoding>"')
            ns = "" if tokens[0] == ("str", "") else self.namespace(tokens[0], line)
            u.port_steps.append(("roInterface", ns, strs[-1]))
        elif word == "defaultaction":
            u.port_steps.append(("roDefaultAction", strs[0]))
        elif word == "allactions":
            # With a pattern, an operation without an action of its own takes the pattern with its
            # "%operationName%" replaced by the operation's name.
            if len(tokens) > 1 or any(k != "str" for k, _ in tokens):
                self.fail(line, 'allactions ["<pattern>"]')
            u.port_steps.append(("roAllActions", strs[0] if strs else None))
        elif word == "returnnames":
            u.port_steps.append(("roReturnNames", strs[0]))
        elif word == "option":
            if rest.strip() not in OPTIONS:
                self.fail(line, f"unknown option {rest}")
            u.port_steps.append(("roInvokeOption", rest.strip()))
        elif word == "header":
            if len(tokens) != 3:
                self.fail(line, 'header <Class> "<name>" <namespace>')
            u.port_steps.append(("roHeaderClass", tokens[0][1], strs[0], self.namespace(tokens[2], line)))
        elif word == "extparam":
            if len(tokens) != 3:
                self.fail(line, 'extparam <Operation> <Param> "<xml name>"')
            u.port_steps.append(("roExtParamName", tokens[0][1], tokens[1][1], strs[0]))
        elif word == "fault":
            u.faults.append(rest.strip())
        elif word == "op":
            m = re.fullmatch(r'(\w+)\s*\((.*?)\)\s*(?::\s*(\w+))?\s*(?:action\s+"((?:[^"\\]|\\.)*)")?', rest.strip())
            if not m:
                self.fail(line, 'op Name(params): Result [action "..."]')
            params = []
            for p in filter(None, (x.strip() for x in m.group(2).split(";"))):
                pm = re.fullmatch(r"(?:(var|out)\s+)?(\w+)\s*:\s*(\w+)", p)
                if not pm:
                    self.fail(line, f"parameter {p}")
                params.append((pm.group(1) or "in", pm.group(2), pm.group(3)))
            action = None if m.group(4) is None else self.expand(m.group(4), line)
            u.ops.append(Op(m.group(1), params, m.group(3), action))
        else:
            self.fail(line, f"unknown port statement {word}")


# ---------------------------------------------------------------- C++ emission


class Gen:
    def __init__(self, unit):
        self.u = unit
        self.ns = unit.name

    def check(self):
        u = self.u
        for t in u.types:
            if t.kind == "class":
                if t.base not in ("TRemotable", "ERemotableException", "TSOAPHeader"):
                    b = u.by_name.get(t.base)
                    if not b or b.kind != "class":
                        raise SoapError(f"line {t.line}: unknown base {t.base}")
                spellings = [m.cpp for m in t.members]
                if len(set(spellings)) != len(spellings):
                    raise SoapError(f"line {t.line}: two members of {t.name} share a C++ spelling")
                for m in t.members:
                    self.kind(m.type_name, m.line)
                    if m.flags & MARKS["unbounded"] and self.kind(m.type_name) != "Array":
                        raise SoapError(f"line {m.line}: only arrays are unbounded")
            if t.kind == "array":
                self.kind(t.item, t.line)
            if t.kind == "enum" and len({cpp_enumerator(v) for v, _ in t.values}) != len(t.values):
                raise SoapError(f"line {t.line}: two values of {t.name} share a C++ spelling")
        for op in u.ops:
            for _, _, tn in op.params:
                self.kind(tn)
            if op.result:
                self.kind(op.result)
        for f in u.faults:
            if not self.is_exception(u.by_name.get(f)):
                raise SoapError(f"fault {f} is no exception class")
        if any(s[0] == "roAllActions" and s[1] is None for s in u.port_steps) and any(
            op.action is None for op in u.ops
        ):
            raise SoapError("allactions needs an action on every operation, or a pattern")

    def is_exception(self, t):
        while t is not None and t.kind == "class":
            if t.base == "ERemotableException":
                return True
            t = self.u.by_name.get(t.base)
        return False

    def kind(self, name, line=0):
        if name in BUILTIN:
            return BUILTIN[name][0]
        t = self.u.by_name.get(name)
        if not t:
            raise SoapError(f"line {line}: unknown type {name}")
        return {"class": "Class", "enum": "Enum", "array": "Array", "string": "String", "integer": "Integer"}[t.kind]

    def q(self, name):
        return f"::{self.ns}::{name}"

    def info(self, name):
        if name in BUILTIN:
            return BUILTIN[name][2]
        t = self.u.by_name[name]
        if t.kind == "class":
            return f"&{self.q(name)}::StaticType"
        return f"&{self.q('TypeInfo_' + name)}"

    def cls_cpp(self, name):
        """C++ class of an object kind."""
        return BUILTIN[name][1] if name in BUILTIN else self.q(name)

    def field_type(self, name):
        k = self.kind(name)
        if k in OBJECT_KINDS:
            return "soap::ObjectSlot"
        if k == "Array":
            return self.q(name)
        if k == "Enum":
            return "int"
        if name in BUILTIN:
            return BUILTIN[name][1]
        return "QString" if k == "String" else "int"

    def is_object_array(self, name):
        return self.kind(name) == "Array" and self.kind(self.u.by_name[name].item) in OBJECT_KINDS

    # -- header

    def header(self):
        u = self.u
        out = [
            "#pragma once",
            f"// Generated from {u.name}.soap by tools/soapgen; edit the table, not this file.",
            "",
            '#include "platform/soap/Remotable.h"',
            '#include "platform/soap/XSTypes.h"',
            "",
            "namespace soap {",
            "class TSoapInvoker;",
            "struct TPortInfo;",
            "struct TUnitInfo;",
            "} // namespace soap",
            "",
            f"namespace {self.ns} {{",
            "",
            "extern const soap::TUnitInfo Unit;",
            "",
        ]
        for t in u.types:
            if t.kind == "enum":
                vals = ", ".join(cpp_enumerator(v) for v, _ in t.values)
                out.append(f"enum class {t.name} : int {{ {vals} }};")
        for t in u.types:
            if t.kind == "class":
                out.append(f"class {t.name};")
        for t in u.types:
            if t.kind != "class":
                out.append(f"extern const soap::TTypeInfo TypeInfo_{t.name};")
        for t in u.types:
            if t.kind == "array":
                ik = self.kind(t.item)
                if ik in OBJECT_KINDS:
                    out.append(f"using {t.name} = soap::TArray<{self.cls_cpp(t.item)}>;")
                else:
                    out.append(f"using {t.name} = {SIMPLE_ARRAY[ik]};")
            elif t.kind == "string":
                out.append(f"using {t.name} = QString;")
            elif t.kind == "integer":
                out.append(f"using {t.name} = int;")
        out.append("")
        for t in self.class_order():
            out += self.class_decl(t)
        if u.port:
            out += self.port_decl()
        out.append(f"}} // namespace {self.ns}")
        return "\n".join(out) + "\n"

    def class_order(self):
        done, order = set(), []

        def visit(t):
            if t.name in done:
                return
            if t.base in self.u.by_name:
                visit(self.u.by_name[t.base])
            done.add(t.name)
            order.append(t)

        for t in self.u.types:
            if t.kind == "class":
                visit(t)
        return order

    def owns(self, t):
        return any(self.kind(m.type_name) in OBJECT_KINDS or self.is_object_array(m.type_name) for m in t.members)

    def base_cpp(self, t):
        return f"soap::{t.base}" if t.base in ("TRemotable", "ERemotableException", "TSOAPHeader") else self.q(t.base)

    def class_decl(self, t):
        exc = self.is_exception(t)
        out = [f"class {t.name} : public {self.base_cpp(t)} {{", "public:"]
        if exc:
            out.append(f"    using {self.base_cpp(t)}::{t.base};")
        if t.literal:
            out.append(f"    {t.name}();")
        elif exc and self.owns(t):
            out.append(f"    {t.name}() = default;")
        if self.owns(t):
            out.append(f"    ~{t.name}() override;")
            if exc:
                out.append(f"    {t.name}({t.name}&&) = default;")
        for m in t.members:
            out += self.accessors(t, m)
        if t.members:
            out.append("")
        out.append("    const soap::TTypeInfo* RemotableType() const override;")
        if exc:
            out.append(f'    const char* ClassName() const noexcept override {{ return "{t.name}"; }}')
        out.append("    static const soap::TTypeInfo StaticType;")
        if t.members or exc:
            out.append("")
            out.append("private:")
        if t.members:
            out.append("    static soap::TFieldRef Field_(soap::TRemotable* object, int index);")
        if exc:
            out.append("    [[noreturn]] static void Raise_(soap::TRemotable* object);")
        for m in t.members:
            init = SCALAR_INIT.get(self.kind(m.type_name), "") if self.kind(m.type_name) not in OBJECT_KINDS else ""
            out.append(f"    {self.field_type(m.type_name)} F{m.cpp}{init};")
            if m.flags & MARKS["optional"]:
                out.append(f"    bool F{m.cpp}_Specified = false;")
        out.append("};")
        out.append("")
        return out

    def accessors(self, t, m):
        k = self.kind(m.type_name)
        opt = m.flags & MARKS["optional"]
        spec = f" F{m.cpp}_Specified = true;" if opt else ""
        n = m.cpp
        out = []
        if k in OBJECT_KINDS:
            c = self.cls_cpp(m.type_name)
            out.append(f"    {c}* {n}() const;")
            out.append(f"    std::unique_ptr<{c}> Set{n}(std::unique_ptr<{c}> value); // hands back the previous object")
        elif k == "Array":
            a = self.q(m.type_name)
            out.append(f"    const {a}& {n}() const {{ return F{n}; }}")
            if self.is_object_array(m.type_name):
                out.append(
                    f"    {a} Set{n}({a} value) {{ std::swap(F{n}, value);{spec} return value; }} // hands back the previous array"
                )
            else:
                out.append(f"    void Set{n}(const {a}& value) {{ F{n} = value;{spec} }}")
        elif k == "Enum":
            e = self.q(m.type_name)
            out.append(f"    {e} {n}() const {{ return static_cast<{e}>(F{n}); }}")
            out.append(f"    void Set{n}({e} value) {{ F{n} = static_cast<int>(value);{spec} }}")
        else:
            ft = self.field_type(m.type_name)
            if ft in ("QString", "QByteArray"):
                out.append(f"    const {ft}& {n}() const {{ return F{n}; }}")
                out.append(f"    void Set{n}(const {ft}& value) {{ F{n} = value;{spec} }}")
            else:
                out.append(f"    {ft} {n}() const {{ return F{n}; }}")
                out.append(f"    void Set{n}({ft} value) {{ F{n} = value;{spec} }}")
        if opt:
            out.append(f"    bool {n}_Specified() const {{ return F{n}_Specified; }}")
        return out

    def param_cpp(self, mode, tn):
        k = self.kind(tn)
        if k in OBJECT_KINDS:
            if mode != "in":
                raise SoapError(f"object parameter {tn} must be passed in")
            return f"const {self.cls_cpp(tn)}*"
        base = BUILTIN[tn][1] if tn in BUILTIN else self.q(tn)
        if mode != "in":
            return f"{base}&"
        return f"const {base}&" if k in ("String", "Bytes", "Array") else base

    def result_cpp(self, tn):
        if not tn:
            return "void"
        k = self.kind(tn)
        if k in OBJECT_KINDS:
            return f"std::unique_ptr<{self.cls_cpp(tn)}>"
        if k in ("Array", "Enum") or tn not in BUILTIN:
            return self.q(tn)
        return BUILTIN[tn][1]

    def signature(self, op, qualify=""):
        params = ", ".join(f"{self.param_cpp(mode, tn)} {name}" for mode, name, tn in op.params)
        return f"{self.result_cpp(op.result)} {qualify}{op.name}({params})"

    def port_decl(self):
        u = self.u
        out = [f"// Port type {u.guid}.", f"class {u.port} {{", "public:", f"    virtual ~{u.port}();"]
        for op in u.ops:
            out.append(f"    virtual {self.signature(op)} = 0;")
        out += ["    static const soap::TPortInfo StaticType;", "};", ""]
        out += [
            "// Calls the port through a SOAP invoker.",
            f"class {u.port}_Proxy : public {u.port} {{",
            "public:",
            f"    explicit {u.port}_Proxy(soap::TSoapInvoker& invoker) : m_invoker(invoker) {{}}",
        ]
        for op in u.ops:
            out.append(f"    {self.signature(op)} override;")
        out += ["", "private:", "    soap::TSoapInvoker& m_invoker;", "};", ""]
        return out

    # -- source

    def source_files(self):
        """(file name, text) of the unit's sources: <Unit>.cpp, then <Unit>_2.cpp ... for `sources` above 1."""
        chunks = self.class_chunks()
        files = [(f"{self.u.name}.cpp", self.source(chunks[0]))]
        for i, chunk in enumerate(chunks[1:], 2):
            files.append((f"{self.u.name}_{i}.cpp", self.class_source(chunk)))
        return files

    def class_chunks(self):
        """The classes in declaration order, cut into `sources` runs of about equal size."""
        classes = self.class_order()
        n = self.u.sources
        weight = [len(self.class_def(t)) for t in classes]
        # The first file also holds the port, its proxy and the registrations (lines that compile about twice
        # as fast as those of the classes).
        acc = len(self.source([]).splitlines()) // 2 if n > 1 else 0
        total = sum(weight) + acc
        chunks = [[] for _ in range(n)]
        for t, w in zip(classes, weight):
            chunks[min(n - 1, acc * n // max(total, 1))].append(t)
            acc += w
        return chunks

    def source_head(self, includes):
        u = self.u
        return (
            [f"// Generated from {u.name}.soap by tools/soapgen; edit the table, not this file.", f'#include "{u.name}.h"', ""]
            + [f'#include "{i}"' for i in includes]
            + [
                "",
                f"namespace {self.ns} {{",
                "",
                "namespace {",
                "template <class T> soap::TRemotable* Create() { return new T; }",
                "} // namespace",
                "",
            ]
        )

    def class_source(self, classes):
        out = self.source_head(["platform/soap/InvokeRegistry.h"])
        for t in classes:
            out += self.class_def(t)
        out.append(f"}} // namespace {self.ns}")
        return "\n".join(out) + "\n"

    def source(self, classes):
        u = self.u
        out = self.source_head(["platform/soap/Invoker.h", "platform/soap/InvokeRegistry.h"])
        for t in u.types:
            if t.kind == "enum":
                vals = ", ".join(f'"{v}"' for v, _ in t.values)
                out.append(f"static const char* const Values_{t.name}[] = {{{vals}}};")
                out.append(
                    f'const soap::TTypeInfo TypeInfo_{t.name} = {{"{t.name}", soap::TTypeKind::Enum, "{u.name}", nullptr, '
                    f"nullptr, 0, Values_{t.name}, {len(t.values)}, nullptr, nullptr, nullptr, nullptr, 0}};"
                )
            elif t.kind == "array":
                out.append(
                    f'const soap::TTypeInfo TypeInfo_{t.name} = {{"{t.name}", soap::TTypeKind::Array, "{u.name}", nullptr, '
                    f"nullptr, 0, nullptr, 0, {self.info(t.item)}, nullptr, nullptr, nullptr, 0}};"
                )
            elif t.kind in ("string", "integer"):
                kind = "String" if t.kind == "string" else "Integer"
                out.append(
                    f'const soap::TTypeInfo TypeInfo_{t.name} = {{"{t.name}", soap::TTypeKind::{kind}, "", nullptr, '
                    f"nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0}};"
                )
        out.append("")
        for t in classes:
            out += self.class_def(t)
        if u.port:
            out += self.port_def()
        out += self.unit_def()
        out.append(f"}} // namespace {self.ns}")
        return "\n".join(out) + "\n"

    def class_def(self, t):
        n = t.name
        exc = self.is_exception(t)
        out = []
        if t.members:
            out.append(f"static const soap::TMemberInfo Members_{n}[] = {{")
            for m in t.members:
                out.append(f'    {{"{m.name}", {self.info(m.type_name)}, {m.flags}}},')
            out.append("};")
        base_info = f"&soap::{t.base}::StaticType" if t.base in ("TRemotable", "ERemotableException", "TSOAPHeader") else f"&{self.q(t.base)}::StaticType"
        flags = "soap::cfException" if exc else ("soap::cfHeader" if self.is_header(t) else "0")
        members = (f"Members_{n}", len(t.members)) if t.members else ("nullptr", 0)
        raise_fn = f"&{n}::Raise_" if exc else "nullptr"
        field_fn = f"&{n}::Field_" if t.members else "nullptr"
        out.append(
            f'const soap::TTypeInfo {n}::StaticType = {{"{n}", soap::TTypeKind::Class, "{self.u.name}", {base_info}, '
            f"{members[0]}, {members[1]}, nullptr, 0, nullptr, &Create<{n}>, {field_fn}, {raise_fn}, {flags}}};"
        )
        out.append(f"const soap::TTypeInfo* {n}::RemotableType() const {{ return &StaticType; }}")
        if t.literal:
            out.append(f"{n}::{n}() {{ SetSerializationOptions(soap::xoLiteralParam); }}")
        if self.owns(t):
            out.append(f"{n}::~{n}() {{ soap::FreeOwnedMembers(this, &StaticType); }}")
        if exc:
            out.append(f"void {n}::Raise_(soap::TRemotable* object) {{ throw std::move(*static_cast<{n}*>(object)); }}")
        if t.members:
            out.append(f"soap::TFieldRef {n}::Field_(soap::TRemotable* object, int index) {{")
            out.append(f"    auto* self = static_cast<{n}*>(object);")
            out.append("    switch (index) {")
            for i, m in enumerate(t.members):
                value = f"&self->F{m.cpp}"
                if self.is_object_array(m.type_name):
                    value = f"static_cast<soap::ObjectArray*>(&self->F{m.cpp})"
                spec = f"&self->F{m.cpp}_Specified" if m.flags & MARKS["optional"] else "nullptr"
                out.append(f"    case {i}:")
                out.append(f"        return {{{value}, {spec}}};")
            out.append("    default:")
            out.append("        break;")
            out.append("    }")
            out.append("    return {nullptr, nullptr};")
            out.append("}")
        for m in t.members:
            if self.kind(m.type_name) in OBJECT_KINDS:
                c = self.cls_cpp(m.type_name)
                spec = f" F{m.cpp}_Specified = true;" if m.flags & MARKS["optional"] else ""
                out.append(f"{c}* {n}::{m.cpp}() const {{ return static_cast<{c}*>(F{m.cpp}.get()); }}")
                out.append(f"std::unique_ptr<{c}> {n}::Set{m.cpp}(std::unique_ptr<{c}> value) {{")
                out.append(f"    std::unique_ptr<soap::TRemotable> old = F{m.cpp}.Exchange(std::move(value));{spec}")
                out.append(f"    return std::unique_ptr<{c}>(static_cast<{c}*>(old.release()));")
                out.append("}")
        out.append("")
        return out

    def is_header(self, t):
        while t is not None and t.kind == "class":
            if t.base == "TSOAPHeader":
                return True
            t = self.u.by_name.get(t.base)
        return False

    def port_def(self):
        u = self.u
        out = []
        for i, op in enumerate(u.ops):
            if op.params:
                out.append(f"static const soap::TParamInfo Params_{i}[] = {{")
                for mode, name, tn in op.params:
                    pm = {"in": "soap::pmIn", "var": "soap::pmVar", "out": "soap::pmOut"}[mode]
                    out.append(f'    {{"{name}", {self.info(tn)}, {pm}}},')
                out.append("};")
        out.append("static const soap::TOperationInfo Operations[] = {")
        for i, op in enumerate(u.ops):
            params = (f"Params_{i}", len(op.params)) if op.params else ("nullptr", 0)
            result = self.info(op.result) if op.result else "nullptr"
            out.append(f'    {{"{op.name}", {params[0]}, {params[1]}, {result}}},')
        out.append("};")
        if u.faults:
            faults = ", ".join(self.info(f) for f in u.faults)
            out.append(f"static const soap::TTypeInfo* const Faults[] = {{{faults}}};")
        fa = ("Faults", len(u.faults)) if u.faults else ("nullptr", 0)
        out.append(
            f'const soap::TPortInfo {u.port}::StaticType = {{"{u.port}", "{u.guid}", "{u.name}", Operations, '
            f"{len(u.ops)}, {fa[0]}, {fa[1]}}};"
        )
        out.append(f"{u.port}::~{u.port}() = default;")
        out.append("")
        for i, op in enumerate(u.ops):
            out += self.proxy_method(i, op)
        return out

    def proxy_method(self, index, op):
        out = [f"{self.signature(op, self.u.port + '_Proxy::')} {{"]
        args, after = [], []
        for j, (mode, name, tn) in enumerate(op.params):
            k = self.kind(tn)
            if k in OBJECT_KINDS:
                args.append(f"static_cast<soap::TRemotable*>(const_cast<{self.cls_cpp(tn)}*>({name}))")
            elif k == "Enum":
                out.append(f"    int arg{j} = static_cast<int>({name});")
                args.append(f"&arg{j}")
                if mode != "in":
                    after.append(f"    {name} = static_cast<{self.q(tn)}>(arg{j});")
            elif self.is_object_array(tn):
                args.append(f"static_cast<soap::ObjectArray*>(const_cast<{self.q(tn)}*>(&{name}))")
            else:
                ft = self.q(tn) if tn not in BUILTIN else BUILTIN[tn][1]
                args.append(f"const_cast<{ft}*>(&{name})" if mode == "in" else f"&{name}")
        if args:
            out.append(f"    void* const args[] = {{{', '.join(args)}}};")
        a = "args" if args else "nullptr"
        rk = self.kind(op.result) if op.result else None
        if not op.result:
            out.append(f"    m_invoker.Invoke({index}, {a}, nullptr);")
            out += after
        elif rk in OBJECT_KINDS:
            c = self.cls_cpp(op.result)
            out.append("    soap::ObjectSlot result;")
            out.append(f"    m_invoker.Invoke({index}, {a}, &result);")
            out += after
            out.append(f"    return std::unique_ptr<{c}>(static_cast<{c}*>(result.Exchange(nullptr).release()));")
        elif rk == "Enum":
            out.append("    int result = 0;")
            out.append(f"    m_invoker.Invoke({index}, {a}, &result);")
            out += after
            out.append(f"    return static_cast<{self.q(op.result)}>(result);")
        else:
            out.append(f"    {self.result_cpp(op.result)} result{{}};")
            target = "static_cast<soap::ObjectArray*>(&result)" if self.is_object_array(op.result) else "&result"
            out.append(f"    m_invoker.Invoke({index}, {a}, {target});")
            out += after
            out.append("    return result;")
        out.append("}")
        out.append("")
        return out

    @staticmethod
    def action_of(op, pattern):
        if op.action is not None:
            return op.action
        return pattern.replace("%operationName%", op.name, 1)

    def unit_def(self):
        u = self.u
        steps = []
        port = f"&{u.port}::StaticType" if u.port else "nullptr"

        def c(s):
            return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'

        for st in u.port_steps:
            op = st[0]
            if op == "roInterface":
                steps.append(f"{{soap::roInterface, {port}, nullptr, {c(st[1])}, {c(st[2])}, nullptr, 0}}")
            elif op in ("roDefaultAction", "roReturnNames"):
                steps.append(f"{{soap::{op}, {port}, nullptr, {c(st[1])}, nullptr, nullptr, 0}}")
            elif op == "roAllActions":
                text = "".join("|" + self.action_of(o, st[1]) for o in u.ops)
                steps.append(f"{{soap::roAllActions, {port}, nullptr, {c(text)}, nullptr, nullptr, 0}}")
            elif op == "roInvokeOption":
                steps.append(f"{{soap::roInvokeOption, {port}, nullptr, nullptr, nullptr, nullptr, soap::{st[1]}}}")
            elif op == "roHeaderClass":
                steps.append(f"{{soap::roHeaderClass, {port}, {self.info(st[1])}, {c(st[2])}, {c(st[3])}, nullptr, 0}}")
            elif op == "roExtParamName":
                steps.append(f"{{soap::roExtParamName, {port}, nullptr, {c(st[1])}, {c(st[2])}, {c(st[3])}, 0}}")
        for t in u.types:
            reg = "roXSClass" if t.kind == "class" else "roXSInfo"
            steps.append(f"{{soap::{reg}, nullptr, {self.info(t.name)}, {c(t.ns)}, {c(t.name)}, {c(t.ext)}, 0}}")
            if t.literal:
                steps.append(f"{{soap::roSerializeOptions, nullptr, {self.info(t.name)}, nullptr, nullptr, nullptr, soap::xoLiteralParam}}")
            names = [(m.name, m.xml) for m in t.members if m.xml] + [(v, x) for v, x in t.values if x]
            for internal, external in names:
                steps.append(f"{{soap::roExtPropName, nullptr, {self.info(t.name)}, {c(internal)}, {c(external)}, nullptr, 0}}")
        out = ["static const soap::TRegStep Steps[] = {"]
        out += [f"    {s}," for s in steps]
        out.append("};")
        out.append("static const soap::TTypeInfo* const Types[] = {")
        out += [f"    {self.info(t.name)}," for t in u.types]
        out.append("};")
        out.append(
            f'const soap::TUnitInfo Unit = {{"{u.name}", {port}, Types, {len(u.types)}, Steps, {len(steps)}}};'
        )
        out.append("")
        return out


def read_namespaces(path):
    result = {}
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = line.split()
        if len(parts) != 3 or parts[0] != "ns":
            raise SoapError(f"{path}:{number}: ns <alias> <uri>")
        result[parts[1]] = parts[2]
    return result


def write_if_changed(path, text):
    Path(path).write_text(text, encoding="utf-8")


def main(argv):
    if len(argv) >= 5 and argv[1] == "unit":
        src = Path(argv[3])
        try:
            unit = Parser(read_namespaces(argv[2])).parse(src.read_text(encoding="utf-8"))
            gen = Gen(unit)
            gen.check()
            out = Path(argv[4])
            write_if_changed(out / f"{unit.name}.h", gen.header())
            for name, text in gen.source_files():
                write_if_changed(out / name, text)
        except SoapError as e:
            print(f"{src}: {e}", file=sys.stderr)
            return 1
        return 0
    if len(argv) >= 3 and argv[1] == "startup":
        units = argv[3:]
        lines = ["// Generated by tools/soapgen: the units' start-up registrations, in start-up order.",
                 '#include "edocument/EDocumentUnits.h"', "", '#include "platform/soap/InvokeRegistry.h"', ""]
        lines += [f'#include "{u}.h"' for u in units]
        lines += ["", "namespace edocument {", "", "static const soap::TUnitInfo* const kUnits[] = {"]
        lines += [f"    &{u}::Unit," for u in units]
        lines += ["};", "",
                  "const soap::TUnitInfo* const* StartupUnits(int& count) {",
                  f"    count = {len(units)};",
                  "    return kUnits;",
                  "}", "", "} // namespace edocument", ""]
        write_if_changed(argv[2], "\n".join(lines))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
