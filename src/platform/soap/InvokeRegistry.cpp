/*
 * Keeps what is registered about SOAP ports and the types they carry, and answers which names,
 * namespaces and action URIs belong to them. Two registries, one for ports and one for types, are
 * each created on first use and guard their data with their own lock. Start-up code can queue work
 * with DeferRegistration; the queue runs when InvRegistry or RemTypeRegistry is next called,
 * before the registry is handed out. RunRegistration replays a table of steps into both. A port's
 * details are kept only if its interface was registered before them.
 */
#include "platform/soap/InvokeRegistry.h"

#include "platform/soap/XSTypes.h"

#include <QHash>
#include <QMutexLocker>

#include <atomic>
#include <mutex>
#include <vector>

namespace soap {

namespace {

// No namespace-scope QString: the registries may be used by other units' start-up code.
constexpr QLatin1String kXSDNamespace("http://www.w3.org/2001/XMLSchema");
constexpr QLatin1String kOperationName("%operationName%");

QString Quoted(const QString& s) {
    return u'"' + s + u'"';
}

QString OptionName(TIntfInvokeOption option) {
    switch (option) {
    case ioDocument:
        return QStringLiteral("ioDocument");
    case ioLiteral:
        return QStringLiteral("ioLiteral");
    case ioSOAP12:
        return QStringLiteral("ioSOAP12");
    default:
        return QString::number(unsigned(option));
    }
}

QString U(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

// ---- ports ----

struct TInvokableClassRegistry::Entry {
    const TPortInfo* Info;
    QString Namespace, WSDLEncoding, Doc, ExtName;
    // Besides the registered invoke options, the ioHas flags record which texts were given, so a
    // text registered as empty differs from one never registered.
    TIntfInvokeOptions Options = 0;
    QString DefaultAction, AllActions, ReturnNames;
    QList<THeaderClassEntry> Headers;
    QHash<QString, QString> ExtParams; // "method\ninternal" -> external
};

TInvokableClassRegistry::TInvokableClassRegistry() = default;
TInvokableClassRegistry::~TInvokableClassRegistry() = default;

// Searches by descriptor address, so two descriptors with equal names are different ports. The
// caller holds m_lock.
TInvokableClassRegistry::Entry* TInvokableClassRegistry::Find(const TPortInfo* Info) const {
    for (const auto& e : m_entries)
        if (e->Info == Info) return e.get();
    return nullptr;
}

void TInvokableClassRegistry::Trace(const QString& line) const {
    if (m_trace) m_trace(line);
}

void TInvokableClassRegistry::SetTrace(TRegistryTrace trace) {
    QMutexLocker lock(&m_lock);
    m_trace = std::move(trace);
}

// The first registration of a port wins; a repeat is traced but changes nothing. Without a
// namespace one is made from the descriptor: unit "Calc" and port "ICalc" give "urn:Calc-ICalc",
// and ioHasNamespace stays unset to tell that it was not given.
void TInvokableClassRegistry::RegisterInterface(const TPortInfo* Info, const QString& Namespace,
                                                const QString& WSDLEncoding, const QString& Doc,
                                                const QString& ExtName) {
    QMutexLocker lock(&m_lock);
    Trace(QStringLiteral("RegisterInterface %1 %2 %3").arg(U(Info->Name), Quoted(Namespace), Quoted(WSDLEncoding)));
    if (Find(Info)) return;
    auto e = std::make_unique<Entry>();
    e->Info = Info;
    if (Namespace.isEmpty()) {
        e->Namespace = QStringLiteral("urn:") + U(Info->UnitName) + u'-' + U(Info->Name);
    } else {
        e->Namespace = Namespace;
        e->Options |= ioHasNamespace;
    }
    e->WSDLEncoding = WSDLEncoding;
    e->Doc = Doc;
    e->ExtName = ExtName;
    m_entries.push_back(std::move(e));
}

// Like the other detail registrations below, this is traced but otherwise ignored for a port that
// RegisterInterface has not entered yet. The flag is set even for an empty action, and
// GetActionURIOfIndex goes by the flag.
void TInvokableClassRegistry::RegisterDefaultSOAPAction(const TPortInfo* Info, const QString& DefSOAPAction) {
    QMutexLocker lock(&m_lock);
    Trace(QStringLiteral("RegisterDefaultSOAPAction %1 %2").arg(U(Info->Name), Quoted(DefSOAPAction)));
    if (Entry* e = Find(Info)) {
        e->DefaultAction = DefSOAPAction;
        e->Options |= ioHasDefaultSOAPAction;
    }
}

void TInvokableClassRegistry::RegisterAllSOAPActions(const TPortInfo* Info, const QString& AllSOAPActions) {
    QMutexLocker lock(&m_lock);
    Trace(QStringLiteral("RegisterAllSOAPActions %1 %2").arg(U(Info->Name), Quoted(AllSOAPActions)));
    if (Entry* e = Find(Info)) {
        e->AllActions = AllSOAPActions;
        e->Options |= ioHasAllSOAPActions;
    }
}

void TInvokableClassRegistry::RegisterReturnParamNames(const TPortInfo* Info, const QString& RetParamNames) {
    QMutexLocker lock(&m_lock);
    Trace(QStringLiteral("RegisterReturnParamNames %1 %2").arg(U(Info->Name), Quoted(RetParamNames)));
    if (Entry* e = Find(Info)) {
        e->ReturnNames = RetParamNames;
        e->Options |= ioHasReturnParamNames;
    }
}

void TInvokableClassRegistry::RegisterInvokeOptions(const TPortInfo* Info, TIntfInvokeOption Option) {
    QMutexLocker lock(&m_lock);
    Trace(QStringLiteral("RegisterInvokeOptions %1 %2").arg(U(Info->Name), OptionName(Option)));
    // Options add up as bits; nothing here clears one once it is set.
    if (Entry* e = Find(Info)) e->Options |= Option;
}

void TInvokableClassRegistry::RegisterHeaderClass(const TPortInfo* Info, const TTypeInfo* AClass,
                                                  const QString& HeaderName, const QString& HeaderNamespace,
                                                  TSOAPHeaderMethodType DefaultMethodType, bool Required) {
    QMutexLocker lock(&m_lock);
    Trace(QStringLiteral("RegisterHeaderClass %1 %2 %3 %4")
              .arg(U(Info->Name), U(AClass->Name), Quoted(HeaderName), Quoted(HeaderNamespace)));
    if (Entry* e = Find(Info)) e->Headers.append({AClass, HeaderName, HeaderNamespace, DefaultMethodType, Required});
}

void TInvokableClassRegistry::RegisterExternalParamName(const TPortInfo* Info, const QString& MethodName,
                                                        const QString& InternalName, const QString& ExternalName) {
    QMutexLocker lock(&m_lock);
    Trace(QStringLiteral("RegisterExternalParamName %1 %2 %3 %4")
              .arg(U(Info->Name), MethodName, InternalName, Quoted(ExternalName)));
    // A line break cannot occur in an identifier, so two different pairs of method and parameter
    // do not share a key. A repeat for the same pair replaces the external name.
    if (Entry* e = Find(Info)) e->ExtParams.insert(MethodName + u'\n' + InternalName, ExternalName);
}

bool TInvokableClassRegistry::IsRegistered(const TPortInfo* Info) const {
    QMutexLocker lock(&m_lock);
    return Find(Info) != nullptr;
}

QList<const TPortInfo*> TInvokableClassRegistry::Ports() const {
    QMutexLocker lock(&m_lock);
    QList<const TPortInfo*> out;
    for (const auto& e : m_entries)
        out.append(e->Info);
    return out;
}

QString TInvokableClassRegistry::GetNamespace(const TPortInfo* Info) const {
    QMutexLocker lock(&m_lock);
    const Entry* e = Find(Info);
    return e ? e->Namespace : QString();
}

QString TInvokableClassRegistry::GetWSDLEncoding(const TPortInfo* Info) const {
    QMutexLocker lock(&m_lock);
    const Entry* e = Find(Info);
    return e ? e->WSDLEncoding : QString();
}

TIntfInvokeOptions TInvokableClassRegistry::GetInvokeOptions(const TPortInfo* Info) const {
    QMutexLocker lock(&m_lock);
    const Entry* e = Find(Info);
    return e ? e->Options : 0;
}

// Works out the action URI of one operation from the first source the port has: its default
// action, its list of actions, then its namespace. An unknown port or an index outside the
// operation table gives an empty string.
QString TInvokableClassRegistry::GetActionURIOfIndex(const TPortInfo* Info, int OperationIndex) const {
    QMutexLocker lock(&m_lock);
    const Entry* e = Find(Info);
    if (!e || OperationIndex < 0 || OperationIndex >= Info->OperationCount) return QString();
    const QString name = U(Info->Operations[OperationIndex].Name);
    if (e->Options & ioHasDefaultSOAPAction) {
        QString action = e->DefaultAction;
        // Only the first placeholder is replaced: "urn:Calc#%operationName%" gives "urn:Calc#Add"
        // for the operation Add. An action without the placeholder serves every operation
        // unchanged.
        const qsizetype at = action.indexOf(kOperationName);
        if (at >= 0) action.replace(at, kOperationName.size(), name);
        return action;
    }
    if (e->Options & ioHasAllSOAPActions) {
        if (e->AllActions.isEmpty()) return QString();
        // The first character of the list is its separator, so "|a|b" splits at '|' into "a" and
        // "b", and index 1 gives "b". Skipping the empty piece before the first separator makes
        // the indexes start at 0. An index past the end of the list gives an empty string.
        const QStringList pieces = e->AllActions.split(e->AllActions.at(0), Qt::SkipEmptyParts);
        return OperationIndex < pieces.size() ? pieces.at(OperationIndex) : QString();
    }
    // With neither registered, namespace "urn:Calc-ICalc" and operation Add give
    // "urn:Calc-ICalc#Add".
    return e->Namespace + u'#' + name;
}

QString TInvokableClassRegistry::GetReturnParamNames(const TPortInfo* Info) const {
    QMutexLocker lock(&m_lock);
    const Entry* e = Find(Info);
    // The flag decides, not the text, so a list registered as empty stays empty instead of
    // becoming the default.
    if (e && (e->Options & ioHasReturnParamNames)) return e->ReturnNames;
    return QStringLiteral("Result;Return");
}

QString TInvokableClassRegistry::GetParamExternalName(const TPortInfo* Info, const QString& MethodName,
                                                      const QString& InternalName) const {
    QMutexLocker lock(&m_lock);
    const Entry* e = Find(Info);
    if (!e) return InternalName;
    return e->ExtParams.value(MethodName + u'\n' + InternalName, InternalName);
}

QList<THeaderClassEntry> TInvokableClassRegistry::GetHeaderClasses(const TPortInfo* Info) const {
    QMutexLocker lock(&m_lock);
    const Entry* e = Find(Info);
    return e ? e->Headers : QList<THeaderClassEntry>();
}

// ---- types ----

struct TRemotableTypeRegistry::Data {
    mutable QMutex lock;
    // Entries are only appended, never removed or reordered, which keeps the positions stored in
    // byInfo valid.
    QList<TypeEntry> entries;
    // The positions in `entries` of each type's entries, in order.
    QHash<const TTypeInfo*, QList<qsizetype>> byInfo;
    QHash<const TTypeInfo*, TSerializationOptions> options;
    QHash<const TTypeInfo*, QHash<QString, QString>> extProps;
    TRegistryTrace trace;
};

// The built-in types go in first, so URIToInfo, which takes the first match, finds them before any
// later registration under the same XML Schema name. For the same reason InfoToURI keeps answering
// these names for them.
TRemotableTypeRegistry::TRemotableTypeRegistry() : d(std::make_unique<Data>()) {
    const std::pair<const TTypeInfo*, const char*> builtIns[] = {
        {&TypeInfo_string, "string"},
        {&TypeInfo_Integer, "int"},
        {&TypeInfo_Int64, "long"},
        {&TypeInfo_Double, "double"},
        {&TypeInfo_Boolean, "boolean"},
        {&TypeInfo_TByteDynArray, "base64Binary"},
        {&TXSDateTime::StaticType, "dateTime"},
        {&TXSDate::StaticType, "date"},
        {&TXSTime::StaticType, "time"},
        {&TXSDecimal::StaticType, "decimal"},
    };
    for (const auto& [info, name] : builtIns) {
        d->byInfo[info].append(d->entries.size());
        d->entries.append({info, QString(kXSDNamespace), U(name), QString()});
    }
}

TRemotableTypeRegistry::~TRemotableTypeRegistry() = default;

void TRemotableTypeRegistry::SetTrace(TRegistryTrace trace) {
    QMutexLocker lock(&d->lock);
    d->trace = std::move(trace);
}

// Adds a name for a type. A type may have several names, but the same name again is ignored even
// with another URI, so the first registration holds. A missing name becomes the type's own, and a
// missing URI becomes "urn:" with its unit name.
void TRemotableTypeRegistry::Add(const char* op, const TTypeInfo* Info, const QString& URI, const QString& Name,
                                 const QString& ExtName) {
    // The trace function also runs under this lock. QMutex is not recursive, so a trace function
    // that called back into this registry would block its own thread.
    QMutexLocker lock(&d->lock);
    if (d->trace)
        d->trace(
            QStringLiteral("%1 %2 %3 %4 %5").arg(U(op), U(Info->Name), Quoted(URI), Quoted(Name), Quoted(ExtName)));
    const QString name = Name.isEmpty() ? U(Info->Name) : Name;
    // For a new type operator[] makes an empty list, but then no name can match and an entry
    // follows. So each type in byInfo has at least one position, which IsRegistered and InfoToURI
    // rely on.
    QList<qsizetype>& positions = d->byInfo[Info];
    for (qsizetype i : std::as_const(positions))
        if (d->entries.at(i).Name == name) return;
    QString uri = URI;
    if (uri.isEmpty()) uri = QStringLiteral("urn:") + U(Info->UnitName);
    positions.append(d->entries.size());
    d->entries.append({Info, uri, name, ExtName});
}

void TRemotableTypeRegistry::RegisterXSClass(const TTypeInfo* AClass, const QString& URI, const QString& Name,
                                             const QString& ExtName, bool, TObjectMultiRefOption) {
    Add("RegisterXSClass", AClass, URI, Name, ExtName);
}

void TRemotableTypeRegistry::RegisterXSInfo(const TTypeInfo* Info, const QString& URI, const QString& Name,
                                            const QString& ExtName) {
    Add("RegisterXSInfo", Info, URI, Name, ExtName);
}

void TRemotableTypeRegistry::RegisterSerializeOptions(const TTypeInfo* Info, TSerializationOptions SerialOpt) {
    QMutexLocker lock(&d->lock);
    if (d->trace)
        d->trace(QStringLiteral("RegisterSerializeOptions %1 %2")
                     .arg(U(Info->Name),
                          SerialOpt == xoLiteralParam ? QStringLiteral("xoLiteralParam") : QString::number(SerialOpt)));
    d->options.insert(Info, SerialOpt);
}

void TRemotableTypeRegistry::RegisterExternalPropName(const TTypeInfo* Info, const QString& InternalName,
                                                      const QString& ExternalName) {
    QMutexLocker lock(&d->lock);
    if (d->trace)
        d->trace(
            QStringLiteral("RegisterExternalPropName %1 %2 %3").arg(U(Info->Name), InternalName, Quoted(ExternalName)));
    d->extProps[Info].insert(InternalName, ExternalName);
}

QList<TRemotableTypeRegistry::TypeEntry> TRemotableTypeRegistry::Entries() const {
    QMutexLocker lock(&d->lock);
    return d->entries;
}

bool TRemotableTypeRegistry::IsRegistered(const TTypeInfo* Info) const {
    QMutexLocker lock(&d->lock);
    return d->byInfo.contains(Info);
}

void TRemotableTypeRegistry::InfoToURI(const TTypeInfo* Info, QString& URI, QString& Name) const {
    QMutexLocker lock(&d->lock);
    if (const auto it = d->byInfo.constFind(Info); it != d->byInfo.constEnd()) {
        // A type with several names answers with the one registered first.
        const TypeEntry& e = d->entries.at(it->constFirst());
        URI = e.URI;
        Name = e.XMLName();
        return;
    }
    URI = QStringLiteral("urn:") + U(Info->UnitName);
    Name = U(Info->Name);
}

QString TRemotableTypeRegistry::XMLName(const TTypeInfo* Info) const {
    QString uri, name;
    // InfoToURI takes the lock itself, so it must not be held here.
    InfoToURI(Info, uri, name);
    return name;
}

QString TRemotableTypeRegistry::Namespace(const TTypeInfo* Info) const {
    QString uri, name;
    InfoToURI(Info, uri, name);
    return uri;
}

const TTypeInfo* TRemotableTypeRegistry::URIToInfo(const QString& URI, const QString& Name) const {
    QMutexLocker lock(&d->lock);
    for (const TypeEntry& e : std::as_const(d->entries))
        if (e.URI == URI && e.XMLName() == Name) return e.Info;
    return nullptr;
}

TSerializationOptions TRemotableTypeRegistry::GetSerializeOptions(const TTypeInfo* Info) const {
    QMutexLocker lock(&d->lock);
    // Options are looked up for this very type; unlike external property names, they are not
    // inherited through Base.
    return d->options.value(Info, 0);
}

QString TRemotableTypeRegistry::GetExternalPropName(const TTypeInfo* Info, const QString& InternalName) const {
    QMutexLocker lock(&d->lock);
    // Walks from the type towards its bases, so the nearest type that names the property wins: a
    // name registered for a base holds for its descendants until one of them registers its own.
    for (const TTypeInfo* t = Info; t; t = t->Base) {
        auto it = d->extProps.constFind(t);
        if (it != d->extProps.constEnd()) {
            auto p = it->constFind(InternalName);
            if (p != it->constEnd()) return *p;
        }
    }
    return InternalName;
}

namespace {

using TRegistration = std::function<void(TInvokableClassRegistry&, TRemotableTypeRegistry&)>;

// Queue of registrations waiting for the next use of a registry. The flag any tells whether there
// may be work, so RunDeferred can return without taking the lock when nothing is pending.
struct TDeferred {
    std::mutex lock;
    std::vector<TRegistration> waiting;
    std::atomic<bool> any{false};
};

TDeferred& Deferred() {
    static TDeferred d;
    return d;
}

TInvokableClassRegistry& InvStore() {
    static TInvokableClassRegistry registry;
    return registry;
}

TRemotableTypeRegistry& RemStore() {
    static TRemotableTypeRegistry registry;
    return registry;
}

// Runs the queued registrations in order. A second thread that arrives meanwhile waits at the lock
// until the queue is done, so it does not get half-filled registries. The thread-local flag lets a
// registration call InvRegistry or RemTypeRegistry without locking the same mutex again, which
// would hang.
void RunDeferred() {
    TDeferred& d = Deferred();
    // a registration running on this thread reaches the registries as they are
    thread_local bool running = false;
    if (running || !d.any.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> g(d.lock);
    // Resets the flag however the function is left, also by an exception from a registration;
    // otherwise this thread would never run the queue again.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } mark{running = true};
    while (!d.waiting.empty()) {
        // Taken out of the queue before it is called, so a registration that throws is not run a
        // second time.
        const TRegistration next = std::move(d.waiting.front());
        d.waiting.erase(d.waiting.begin());
        next(InvStore(), RemStore());
    }
    // Cleared only after the last registration has finished, so a thread that reads false here
    // also sees the filled registries. Doing it under the lock keeps it from overwriting the true
    // that DeferRegistration sets with a new entry.
    d.any.store(false, std::memory_order_release);
}

} // namespace

TInvokableClassRegistry& InvRegistry() {
    RunDeferred();
    return InvStore();
}

TRemotableTypeRegistry& RemTypeRegistry() {
    RunDeferred();
    return RemStore();
}

void DeferRegistration(TRegistration registration) {
    TDeferred& d = Deferred();
    {
        std::lock_guard<std::mutex> g(d.lock);
        d.waiting.push_back(std::move(registration));
        d.any.store(true, std::memory_order_release);
    }
}

// Feeds a table of steps to the registries in table order. A port's roInterface step has to come
// before its other steps, which have no effect otherwise. What A, B, C and N mean depends on Op. A
// string may be null, since U turns it into an empty one: a null A in roInterface gives the port
// its default namespace.
void RunRegistration(TInvokableClassRegistry& ports, TRemotableTypeRegistry& types, const TRegStep* steps, int count) {
    for (int i = 0; i < count; ++i) {
        const TRegStep& s = steps[i];
        switch (s.Op) {
        case roInterface:
            ports.RegisterInterface(s.Port, U(s.A), U(s.B));
            break;
        case roDefaultAction:
            ports.RegisterDefaultSOAPAction(s.Port, U(s.A));
            break;
        case roAllActions:
            ports.RegisterAllSOAPActions(s.Port, U(s.A));
            break;
        case roReturnNames:
            ports.RegisterReturnParamNames(s.Port, U(s.A));
            break;
        case roInvokeOption:
            ports.RegisterInvokeOptions(s.Port, TIntfInvokeOption(s.N));
            break;
        case roHeaderClass:
            ports.RegisterHeaderClass(s.Port, s.Type, U(s.A), U(s.B), hmtAll, false);
            break;
        case roExtParamName:
            ports.RegisterExternalParamName(s.Port, U(s.A), U(s.B), U(s.C));
            break;
        case roXSClass:
            types.RegisterXSClass(s.Type, U(s.A), U(s.B), U(s.C));
            break;
        case roXSInfo:
            types.RegisterXSInfo(s.Type, U(s.A), U(s.B), U(s.C));
            break;
        case roSerializeOptions:
            types.RegisterSerializeOptions(s.Type, s.N);
            break;
        case roExtPropName:
            types.RegisterExternalPropName(s.Type, U(s.A), U(s.B));
            break;
        }
    }
}

} // namespace soap
