# Speaks to a running office over UNO for the C++ side (platform/office/CalcBridge): one JSON request per
# line on standard input, one JSON reply per line on standard output ({"ok": true, "value": ...} or
# {"ok": false, "error": "..."}). The first line written tells whether the office was reached.
# argv: connection string ("pipe,name=...;urp"), seconds to keep trying to connect.
import json
import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException
from com.sun.star.lang import DisposedException

# Filters for documents stored under these endings; other endings keep the office's own format.
FILTERS = {
    ".xlsx": "Calc MS Excel 2007 XML",
    ".xls": "MS Excel 97",
    ".csv": "Text - txt - csv (StarCalc)",
}


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def store_args(url, overwrite):
    args = [prop("Overwrite", overwrite)]
    lower = url.lower()
    for ending, name in FILTERS.items():
        if lower.endswith(ending):
            args.append(prop("FilterName", name))
    return tuple(args)


def to_uno(v):
    """A JSON value as UNO: {"enum": type, "value": name} for enumerations, numbers as they are."""
    if isinstance(v, dict) and "enum" in v:
        return uno.Enum(v["enum"], v["value"])
    if isinstance(v, dict) and "float" in v:
        return float(v["float"])
    return v


def from_uno(v):
    if isinstance(v, (bool, int, float, str)) or v is None:
        return v
    if hasattr(v, "typeName") and hasattr(v, "value"):  # an enumeration
        return v.value
    return str(v)


class Doc:
    def __init__(self, component, sheet):
        self.component = component
        self.sheet = sheet


class Bridge:
    def __init__(self, ctx):
        self.ctx = ctx
        self.smgr = ctx.ServiceManager
        self.desktop = self.smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        self.dispatcher = self.smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
        self.docs = {}
        self.next_id = 1

    def doc(self, req):
        d = self.docs.get(req["doc"])
        if d is None:
            raise RuntimeError("document %s is not open" % req["doc"])
        return d

    def target(self, req):
        d = self.doc(req)
        t = req["target"]
        if t == "cell":
            return d.sheet.getCellByPosition(req["col"], req["row"])
        if t == "text":
            cursor = d.sheet.getCellByPosition(req["col"], req["row"]).createTextCursor()
            cursor.gotoStart(False)
            cursor.gotoEnd(True)
            return cursor
        if t == "column":
            return d.sheet.getColumns().getByIndex(req["col"])
        if t == "row":
            return d.sheet.getRows().getByIndex(req["row"])
        if t == "range":
            return d.sheet.getCellRangeByPosition(req["col"], req["row"], req["col2"], req["row2"])
        raise RuntimeError("unknown target " + t)

    def op_open(self, req):
        hidden = (prop("Hidden", True),)
        url = req["url"]
        if req["exists"]:
            component = self.desktop.loadComponentFromURL(url, "_blank", 0, hidden)
        else:
            component = self.desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, hidden)
        if component is None or not hasattr(component, "getSheets"):
            if component is not None:
                component.close(True)
            raise RuntimeError("Dosya bir hesap tablosu olarak açılamadı: " + url)
        try:
            if not req["exists"]:
                component.storeAsURL(url, store_args(url, True))
            sheets = component.getSheets()
            index = req["sheet"] - 1
            if index < 0 or index >= sheets.getCount():
                raise RuntimeError("%d. sayfa bulunamadı (dosyada %d sayfa var)." % (req["sheet"], sheets.getCount()))
            sheet = sheets.getByIndex(index)
        except Exception:
            component.close(True)
            raise
        doc_id = self.next_id
        self.next_id += 1
        self.docs[doc_id] = Doc(component, sheet)
        return doc_id

    def op_close(self, req):
        d = self.docs.pop(req["doc"], None)
        if d is not None:
            d.component.close(True)

    def op_get(self, req):
        t = self.target(req)
        if "name" in req:
            return from_uno(t.getPropertyValue(req["name"]))
        what = req["what"]
        if what == "string":
            return t.getString()
        if what == "value":
            return t.getValue()
        if what == "formula":
            return t.getFormula()
        if what == "merged":
            return t.getIsMerged()
        if what == "content":
            return self.content(req, t)
        raise RuntimeError("unknown value " + what)

    def content(self, req, cell):
        """What the cell holds: {"kind": "empty"}, {"kind": "text", "text": ...} (a text, or a formula's text or
        error as shown) or {"kind": "number", "number": ..., "type": the number format's type flags}."""
        kind = cell.getType().value
        if kind == "EMPTY":
            return {"kind": "empty"}
        if kind == "FORMULA" and (cell.getError() != 0 or cell.getPropertyValue("FormulaResultType2") != 1):
            kind = "TEXT"
        if kind == "TEXT":
            return {"kind": "text", "text": cell.getString()}
        formats = self.doc(req).component.getNumberFormats()
        try:
            kind_flags = formats.getByKey(cell.getPropertyValue("NumberFormat")).getPropertyValue("Type")
        except Exception:  # a key the document does not know
            kind_flags = 0
        return {"kind": "number", "number": cell.getValue(), "type": kind_flags}

    def op_set(self, req):
        t = self.target(req)
        if "name" in req:
            t.setPropertyValue(req["name"], to_uno(req["value"]))
        elif "string" in req:
            t.setString(req["string"])
        elif "number" in req:
            t.setValue(float(req["number"]))
        else:
            raise RuntimeError("nothing to set")

    def op_number_format(self, req):
        d = self.doc(req)
        locale = uno.createUnoStruct("com.sun.star.lang.Locale")
        locale.Language = req["language"]
        locale.Country = req["country"]
        formats = d.component.getNumberFormats()
        key = formats.queryKey(req["code"], locale, False)
        if key == -1:
            key = formats.addNew(req["code"], locale)
        self.target(req).setPropertyValue("NumberFormat", key)

    def op_used(self, req):
        d = self.doc(req)
        cursor = d.sheet.createCursorByRange(d.sheet.getCellByPosition(0, 0))
        cursor.gotoEndOfUsedArea(True)
        a = cursor.getRangeAddress()
        return {"rows": a.EndRow + 1, "columns": a.EndColumn + 1}

    def op_select_sheet(self, req):
        d = self.doc(req)
        sheet = d.component.getSheets().getByName(req["name"])
        d.component.getCurrentController().setActiveSheet(sheet)
        d.sheet = sheet

    def op_delete_sheet(self, req):
        d = self.doc(req)
        sheets = d.component.getSheets()
        name = sheets.getByIndex(req["index"]).getName()
        current = d.sheet.getName() == name
        sheets.removeByName(name)
        if (current or req.get("first")) and sheets.getCount() > 0:
            d.sheet = sheets.getByIndex(0)

    def op_insert_sheet(self, req):
        self.doc(req).component.getSheets().insertNewByName(req["name"], req["index"])

    def op_sheet_names(self, req):
        return list(self.doc(req).component.getSheets().getElementNames())

    def op_dispatch(self, req):
        d = self.doc(req)
        frame = d.component.getCurrentController().getFrame()
        args = tuple(prop(a[0], to_uno(a[1])) for a in req.get("args", []))
        self.dispatcher.executeDispatch(frame, req["command"], "", 0, args)

    def op_store(self, req):
        self.doc(req).component.store()

    def op_store_to(self, req):
        # a copy: the document stays where it was
        self.doc(req).component.storeToURL(req["url"], store_args(req["url"], True))

    def op_store_as(self, req):
        # the document is the new file from now on: a later store writes there
        self.doc(req).component.storeAsURL(req["url"], store_args(req["url"], True))

    def op_shutdown(self, req):
        for d in list(self.docs.values()):
            try:
                d.component.close(True)
            except Exception:
                pass
        self.docs.clear()
        try:
            self.desktop.terminate()
        except Exception:  # the office drops the connection while it ends
            pass


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def connect(where, seconds):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + seconds
    while True:
        try:
            return resolver.resolve("uno:" + where + ";StarOffice.ComponentContext")
        except NoConnectException:
            if time.monotonic() >= deadline:
                raise
            time.sleep(0.1)


def main():
    try:
        bridge = Bridge(connect(sys.argv[1], float(sys.argv[2])))
    except Exception as e:
        reply({"ok": False, "error": "bağlantı kurulamadı: %s" % (getattr(e, "Message", "") or e)})
        return 1
    reply({"ok": True})
    for line in sys.stdin:
        if not line.strip():
            continue
        try:
            req = json.loads(line)
            value = getattr(bridge, "op_" + req["op"])(req)
            reply({"ok": True, "value": value})
            if req["op"] == "shutdown":
                return 0
        except DisposedException as e:  # the office has gone
            reply({"ok": False, "gone": True, "error": "LibreOffice kapandı: " + (e.Message or "")})
            return 1
        except Exception as e:
            reply({"ok": False, "error": getattr(e, "Message", "") or str(e) or type(e).__name__})
    return 0


if __name__ == "__main__":
    sys.exit(main())
