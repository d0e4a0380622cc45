// Script procedures bound to component events, handlers and methods called by name, delayed calls, and the small
// platform pieces the host routines need (clipboard, folders, forms, windows).

#include "platform/db/Column.h"
#include "platform/db/DBGrid.h"
#include "platform/pascal/PsHostObjects.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "platform/rtti/RttiMembers.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DesktopWindows.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Types.h"
#include "platform/vcl/WindowStack.h"
#include "scripting/RyPSClassRecorderU.h"
#include "scripting/RyPascalScriptU_Args.h"
#include "scripting/RyPascalScriptU_Host.h"
#include "scripting/RyPsClassesU.h"
#include "scripting/RyPsHelperU.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>

namespace scripting {

using pascal::NativeCall;
using pascal::Value;

namespace {

constexpr int tkBooleanKind = 22; // the script's TTypeKind value beyond the framework's

// A script procedure as the handler of any event: the event's arguments become the procedure's (as many as it
// declares), and the values its var parameters are left with go back to the event.
rtti::TMethod ScriptHandler(pascal::TPSScript& script, const pascal::TPSProcHandle& proc) {
    std::weak_ptr<pascal::TPSExec* const> alive = script.Exec()->Alive();
    return rtti::TMethod::FromGeneric([proc, alive](QVariantList& args) {
        const pascal::ProcSig* sig = proc.Signature();
        auto token = alive.lock();
        if (!token || !sig) return;
        pascal::TPSExec& x = **token;
        token.reset(); // the procedure may free its script: nothing of it is touched after the call
        const size_t n = sig->params.size();
        std::vector<bool> byRef(n);
        std::vector<Value> refs(n), call(n);
        for (size_t i = 0; i < n; ++i) {
            Value v = i < size_t(args.size()) ? pascal::FromQVariant(x, args[qsizetype(i)]) : Value();
            const pascal::Type* type = sig->params[i].type;
            // a set (a shift state) comes as the bit mask of its elements
            if (type && type->kind == pascal::TypeKind::Set && v.kind() == Value::Int)
                v = scripting::args::MaskToSet(v.i());
            if (type) v = x.conform(v, type);
            byRef[i] = sig->params[i].byRef();
            if (byRef[i]) {
                refs[i] = std::move(v);
                call[i] = Value::fromRef(&refs[i]);
            } else {
                call[i] = std::move(v);
            }
        }
        proc(std::move(call));
        if (alive.expired()) return;
        for (size_t i = 0; i < n && i < size_t(args.size()); ++i)
            if (byRef[i]) args[qsizetype(i)] = pascal::ToQVariant(refs[i]);
    });
}

// Arguments from Variants; an integer that is the handle of a live carrier becomes its object or its pointer (the
// carrier goes).
std::vector<Value> ConvertArgs(NativeCall& c, const std::vector<Value>& params) {
    std::vector<Value> out;
    for (const Value& v : params) {
        if (v.kind() == Value::Int && TToIntClass::Find(v.i())) {
            std::unique_ptr<TToIntClass> w = TToIntClass::Take(v.i());
            if (w->DataType == rchDTObject)
                out.push_back(pascal::WrapQObject(*c.exec, w->ObjectData.data()));
            else
                out.push_back(w->PointerData ? Value::fromPtr(w->PointerData, pascal::btPointer) : Value());
            continue;
        }
        out.push_back(v);
    }
    return out;
}

QVariantList ToQVariants(const std::vector<Value>& args) {
    QVariantList out;
    for (const Value& v : args)
        out << pascal::ToQVariant(v);
    return out;
}

TRyCalcHelperEvent* EventOf(const Value& v) {
    if (!v.obj() || v.obj()->cls->name != QLatin1String("TRyCalcHelperEvent")) return nullptr;
    return static_cast<TRyCalcHelperEvent*>(pascal::HostPtr(v));
}

// Calls the method of that name on a script object that is no host QObject (a script's TStringList, TList, JSON
// tree): the arguments fitted to its parameters, missing ones at their defaults. A property of that name, or no
// such method, calls nothing.
Value CallScriptObjectMethod(NativeCall& c, const Value& object, const QString& name, const std::vector<Value>& args) {
    const pascal::ClassInfo* cls = object.obj()->cls;
    if (cls->findProp(name)) return Value();
    const pascal::MethodInfo* m = cls->findMethod(name);
    if (!m || !m->fn || m->isConstructor || m->isClassMethod || !m->sig) return Value();
    const std::vector<pascal::ParamInfo>& params = m->sig->params;
    std::vector<Value> call(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        Value v = i < args.size() ? args[i] : params[i].defaultValue;
        call[i] = params[i].type ? c.exec->conform(std::move(v), params[i].type) : std::move(v);
    }
    NativeCall nc;
    nc.exec = c.exec;
    nc.self = object;
    nc.cls = object.obj()->cls;
    nc.args = call.data();
    nc.count = int(call.size());
    Value r = m->fn(nc);
    return m->sig->result ? c.exec->conform(std::move(r), m->sig->result) : Value();
}

} // namespace

void TRyPascalScript::SetEventMethod(QObject* AObject, const QString& AEventName, const QString& AMethod) {
    if (!AObject || AEventName.trimmed().isEmpty() || AMethod.trimmed().isEmpty()) return;
    try {
        const pascal::TPSProcHandle proc = FPSScript->GetProcMethod(AMethod.trimmed());
        const rtti::TRttiEvent* e = rtti::FindEvent(AObject, AEventName.trimmed());
        if (!proc || !e) return;
        psimports::SetScriptEvent(*e, AObject, ScriptHandler(*FPSScript, proc));
    } catch (...) {
        // never fails, whatever was raised
    }
}

bool TRyPascalScript::ExecNotifyEvent(QObject* AObject, const QString& AMethodName) {
    const rtti::TRttiEvent* e = AObject ? rtti::FindEvent(AObject, AMethodName) : nullptr;
    if (!e) return false;
    const rtti::TMethod m = e->get(AObject);
    if (!m.IsEmpty()) m.Invoke({QVariant::fromValue<QObject*>(this)});
    return true;
}

QObject* TRyPascalScript::ToolButtonAdd(QObject* AToolBar, const QString& AOnClickMethodName, const QString& ACaption) {
    auto* bar = qobject_cast<vcl::TToolBar*>(AToolBar);
    if (!bar) return nullptr;
    auto* button = new vcl::TToolButton(bar, bar);
    button->SetCaption(ACaption);
    if (!AOnClickMethodName.trimmed().isEmpty()) SetEventMethod(button, QStringLiteral("OnClick"), AOnClickMethodName);
    return button;
}

void TRyPascalScript::ExecTimerEvent(int AInterval, const QString& AEventName) {
    // the host keeps the timers it made: a timer still pending when the host goes is freed with it
    auto* timer = new TMyTimer(nullptr);
    timer->setParent(this);
    timer->EventName = AEventName;
    timer->SetEnabled(false);
    timer->SetInterval(AInterval);
    QPointer<TMyTimer> guard(timer);
    timer->OnTimer = [this, guard](QObject*) {
        if (!guard) return;
        guard->SetEnabled(false);
        const QString name = guard->EventName;
        guard->deleteLater();
        try {
            if (const pascal::TPSProcHandle proc = FPSScript->GetProcMethod(name)) proc();
        } catch (...) {
            // a script's raise of any object ends here
        }
    };
    timer->SetEnabled(true);
}

Value ExecEventCall(TRyPascalScript& host, NativeCall& c, const Value& object, const QString& name,
                    const std::vector<Value>& params, int returnKind) {
    Value result;
    try {
        const std::vector<Value> args = ConvertArgs(c, params);
        if (TRyCalcHelperEvent* ev = EventOf(object)) {
            if (ev->HType == vtMethod && ev->MethodInfo.isValid() && ev->Obj)
                result = pascal::FromQVariant(*c.exec, rtti::Invoke(ev->Obj, ev->MethodInfo, ToQVariants(args)));
            else if (ev->HType == vtMethod || !ev->Method.IsEmpty())
                ev->Method.Invoke(ToQVariants(args));
            else if (ev->Obj)
                result = pascal::FromQVariant(*c.exec, CallNamed(ev->Obj, ev->MName, ToQVariants(args)));
        } else if (QObject* o = pascal::QObjectOf(object)) {
            result = pascal::FromQVariant(*c.exec, CallNamed(o, name, ToQVariants(args)));
        } else if (object.obj()) {
            // only a nil object names a script procedure
            result = CallScriptObjectMethod(c, object, name, args);
        } else if (const pascal::TPSProcHandle proc = host.PSScript().GetProcMethod(name)) {
            result = proc(args);
            if (returnKind == tkBooleanKind) result = Value::fromBool(result.kind() != Value::Empty && result.b());
        }
    } catch (...) {
        // everything is swallowed, also a raised object that is no Exception
    }
    return result;
}

Value GetEventObject(TRyPascalScript& host, NativeCall& c, QObject* object, const QString& name) {
    rtti::TMethod method;
    if (object) {
        const rtti::TRttiEvent* e = rtti::FindEvent(object, name);
        if (!e) {
            if (rtti::FindProperty(object->metaObject(), name).isValid()) throw rtti::EInvalidCast();
            return Value();
        }
        method = e->get(object);
    } else if (const pascal::TPSProcHandle proc = host.PSScript().GetProcMethod(name)) {
        method = ScriptHandler(host.PSScript(), proc);
    }
    if (method.IsEmpty()) return Value();
    auto* ev = new TRyCalcHelperEvent;
    ev->Method = method;
    ev->HType = vtMethod;
    ev->Obj = object;
    ev->MName = name;
    return pascal::WrapHost(c.exec->classByName(QStringLiteral("TRyCalcHelperEvent")),
                            std::make_unique<pascal::OwnedHost<TRyCalcHelperEvent>>(ev), ev);
}

void RestoreEventObject(NativeCall&, const Value& event) {
    TRyCalcHelperEvent* ev = EventOf(event);
    if (!ev || !ev->Obj) return;
    if (const rtti::TRttiEvent* e = rtti::FindEvent(ev->Obj, ev->MName))
        psimports::SetScriptEvent(*e, ev->Obj, ev->Method);
}

// ---- clipboard ----

TClipboard* TClipboard::Instance() {
    static QPointer<TClipboard> instance;
    if (!instance) instance = new TClipboard(qApp);
    return instance;
}

QString TClipboard::AsText() const {
    return QGuiApplication::clipboard()->text();
}

void TClipboard::SetAsText(const QString& value) {
    QGuiApplication::clipboard()->setText(value);
}

void TClipboard::Clear() {
    QGuiApplication::clipboard()->clear();
}

bool TClipboard::HasFormat(int Format) const {
    const QMimeData* d = QGuiApplication::clipboard()->mimeData();
    return d && (Format == 1 || Format == 13) && d->hasText();
}

void CompRegisterHostTypes(pascal::TPSPascalCompiler& x) {
    if (!x.FindClass(QStringLiteral("THelper"))) RegisterHelperClasses(x);
    if (!x.FindType(QStringLiteral("TPoint")))
        x.AddTypeS(QStringLiteral("TPoint"), QStringLiteral("record X, Y: Integer; end"));
    if (!x.FindType(QStringLiteral("HWND"))) x.AddTypeS(QStringLiteral("HWND"), QStringLiteral("Integer"));
    if (!x.FindType(QStringLiteral("TAdCustomConnection")) && x.FindType(QStringLiteral("TADConnection")))
        x.AddTypeS(QStringLiteral("TAdCustomConnection"), QStringLiteral("TADConnection"));
    // the stored procedure's parameter (the general component's ParamByName) and the host's skinned navigator
    if (!x.FindType(QStringLiteral("TADParam")) && x.FindType(QStringLiteral("TParam")))
        x.AddTypeS(QStringLiteral("TADParam"), QStringLiteral("TParam"));
    if (!x.FindType(QStringLiteral("TsDBNavigator")) && x.FindType(QStringLiteral("TDBNavigator")))
        x.AddTypeS(QStringLiteral("TsDBNavigator"), QStringLiteral("TDBNavigator"));
    // the InterBase transaction is the data-access transaction here
    if (!x.FindType(QStringLiteral("TIBTransaction")) && x.FindType(QStringLiteral("TADTransaction")))
        x.AddTypeS(QStringLiteral("TIBTransaction"), QStringLiteral("TADTransaction"));
    // the calculator edits of the general component's JvCalcHassAyarla: any control (it sets those that have a
    // display format and decimal places)
    if (!x.FindType(QStringLiteral("TJvCustomCalcEdit")) && x.FindType(QStringLiteral("TWinControl")))
        x.AddTypeS(QStringLiteral("TJvCustomCalcEdit"), QStringLiteral("TWinControl"));
    CompRegisterClass(x, &TClipboard::staticMetaObject, false);
    CompRegisterClass(x, &db::TDBGrid::staticMetaObject, false);
    CompRegisterClass(x, &db::TColumn::staticMetaObject, false);
}

// ---- folders ----

namespace {

// The path with its links resolved as far as it exists, the rest (not made yet) appended as written.
QString ResolvedPath(const QString& path) {
    const QString whole = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString existing = whole, rest;
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0) return whole;
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    return QFileInfo(existing).canonicalFilePath() + rest;
}

// A folder copied or moved into one of its own subfolders would take in what it makes, without end.
bool IsInsideFolder(const QString& target, const QString& folder) {
    QString f = QFileInfo(folder).canonicalFilePath();
    if (f.isEmpty()) return false;
    if (!f.endsWith(u'/')) f += u'/';
    return ResolvedPath(target).startsWith(f);
}

} // namespace

bool CopyDirectoryTree(const QString& from, const QString& to) {
    const QString src = psimports::LocalFileName(from), dst = psimports::LocalFileName(to);
    if (!QFileInfo(src).isDir() || IsInsideFolder(dst, src) || !QDir().mkpath(dst)) return false;
    bool ok = true;
    QDirIterator it(src, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = dst + u'/' + QDir(src).relativeFilePath(path);
        if (it.fileInfo().isDir())
            ok = QDir().mkpath(target) && ok;
        else
            ok = (QFile::exists(target) || QFile::copy(path, target)) && ok;
    }
    return ok;
}

namespace {

// Moves the entries of folder `src` into folder `dst` one by one. An entry whose name the target holds already
// stays in the source (nothing is replaced, nothing is deleted that did not arrive); a file goes only once its
// copy is complete. True when the whole source went.
bool MoveFolderInto(const QString& src, const QString& dst) {
    if (!QDir().mkpath(dst)) return false;
    bool all = true;
    const QFileInfoList entries =
        QDir(src).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString target = dst + u'/' + entry.fileName();
        const QFileInfo there(target);
        const bool taken = there.exists() || there.isSymLink();
        if (entry.isDir() && !entry.isSymLink()) {
            if (!taken && QDir().rename(entry.filePath(), target)) continue;
            all = (!taken || there.isDir()) && MoveFolderInto(entry.filePath(), target) && all;
        } else if (taken) {
            all = false;
        } else if (!QFile::rename(entry.filePath(), target)) {
            all = QFile::copy(entry.filePath(), target) && QFile::remove(entry.filePath()) && all;
        }
    }
    return QDir().rmdir(src) && all;
}

} // namespace

bool MoveDirectoryTree(const QString& from, const QString& to) {
    const QString src = psimports::LocalFileName(from), dst = psimports::LocalFileName(to);
    if (!QFileInfo(src).isDir() || IsInsideFolder(dst, src)) return false;
    if (QDir().rename(src, dst)) return true;
    return MoveFolderInto(src, dst);
}

namespace {
// The parts of a path between its separators ("\\" or "/"); the root of an absolute path of this system ("/...")
// is its first part, an empty one, as a drive is the first part of a Windows path.
QStringList PathParts(const QString& path) {
    QString p = path;
    p.replace(u'/', u'\\');
    QStringList parts = p.split(u'\\', Qt::SkipEmptyParts);
    if (path.startsWith(u'/')) parts.prepend(QString());
    return parts;
}
} // namespace

QString PathExtractPathDepth(const QString& path, int depth) {
    const QStringList parts = PathParts(path);
    if (depth <= 0) return QString();
    if (path.startsWith(u'/')) return u'/' + parts.mid(1, depth - 1).join(u'\\');
    return parts.mid(0, depth).join(u'\\');
}

int PathGetDepth(const QString& path) {
    return int(PathParts(path).size());
}

// ---- forms and windows ----

namespace {

// The forms of the program in screen order: each window, then the forms of its MDI child windows, the front
// one first.
QList<vcl::TForm*> FormsInScreenOrder() {
    QList<vcl::TForm*> out;
    for (QWidget* w : vcl::TopLevelWindowsFrontFirst()) {
        if (auto* form = qobject_cast<vcl::TForm*>(w)) out << form;
        for (QMdiArea* client : w->findChildren<QMdiArea*>()) {
            const QList<QMdiSubWindow*> stack = client->subWindowList(QMdiArea::StackingOrder);
            for (auto it = stack.rbegin(); it != stack.rend(); ++it)
                if (auto* form = qobject_cast<vcl::TForm*>((*it)->widget()); form && !out.contains(form)) out << form;
        }
    }
    return out;
}

} // namespace

void StartWindowOrder() {
    vcl::WatchWindows();
}

QObject* FindOpenForm(const QString& className, int formDurumKodu) {
    for (vcl::TForm* form : FormsInScreenOrder()) {
        if (form->IsDestroying()) continue;
        if (pascal::ScriptClassNameOf(form->metaObject()).compare(className, Qt::CaseInsensitive) != 0) continue;
        if (formDurumKodu >= 0) {
            const QMetaProperty p = rtti::FindProperty(form->metaObject(), QStringLiteral("FormDurumKodu"));
            if (!p.isValid() || rtti::GetProperty(form, p).toInt() != formDurumKodu) continue;
        }
        return form;
    }
    return nullptr;
}

QList<QObject*> TRyPascalScript::FindClassToCompList(QObject* AComponent, const QString& AClassName) const {
    const pascal::TPSExec* x = FPSScript->Exec();
    const pascal::ClassInfo* want = x ? x->classByName(AClassName) : nullptr;
    if (!want) throw rtl::Exception(QStringLiteral("Class %1 not found").arg(AClassName));
    QList<QObject*> out;
    if (auto* comp = dynamic_cast<vcl::TComponent*>(AComponent))
        for (int i = 0; i < comp->ComponentCount(); ++i) {
            QObject* o = comp->Components(i)->AsObject();
            const pascal::ClassInfo* cls = o ? pascal::ScriptClassOf(*x, o->metaObject()) : nullptr;
            if (cls && cls->inheritsFrom(want)) out << o;
        }
    return out;
}

Value ComponentsOfClass(TRyPascalScript& host, NativeCall& c, QObject* owner, const QString& className) {
    const QList<QObject*> found = host.FindClassToCompList(owner, className);
    auto items = std::make_unique<std::vector<Value>>();
    for (QObject* o : found)
        items->push_back(pascal::WrapQObject(*c.exec, o));
    std::vector<Value>* list = items.release();
    return pascal::WrapHost(c.exec->classByName(QStringLiteral("TList")),
                            std::make_unique<pascal::OwnedHost<std::vector<Value>>>(list), list);
}

bool PostWindowMessage(const QString& title, unsigned Msg) {
    QWidget* own = nullptr;
    quint32 other = 0;
    if (title.trimmed().isEmpty()) {
        own = QApplication::activeWindow();
        if (!own) other = vcl::ActiveDesktopWindow();
    } else {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isWindow() && w->windowTitle() == title &&
                (qobject_cast<QDialog*>(w) || qobject_cast<vcl::TForm*>(w))) {
                own = w;
                break;
            }
        if (!own) other = vcl::FindDesktopWindow(title);
    }
    if (own) return vcl::PostMessage(own, Msg, 0, 0);
    // another program takes nothing but the desktop's close request
    return other && Msg == vcl::WM_CLOSE && vcl::RequestDesktopWindowClose(other);
}

} // namespace scripting
