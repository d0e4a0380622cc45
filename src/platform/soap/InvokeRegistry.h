#pragma once
// The two process-wide registries: ports (invokable interfaces) and remotable types.

#include "platform/soap/Remotable.h"

#include <QMutex>
#include <functional>

namespace soap {

// Parameter passing of an operation's parameter.
enum TParamMode : unsigned char { pmIn, pmVar, pmOut };

struct TParamInfo {
    const char* Name;
    const TTypeInfo* Type;
    TParamMode Mode;
};

struct TOperationInfo {
    const char* Name;
    const TParamInfo* Params;
    int ParamCount;
    const TTypeInfo* Result; // null for none
};

// Static description of a port type; generated units define one per port.
struct TPortInfo {
    const char* Name;
    const char* Guid;
    const char* UnitName;
    const TOperationInfo* Operations;
    int OperationCount;
    const TTypeInfo* const* Faults; // the port's declared fault classes
    int FaultCount;
};

enum TIntfInvokeOption : unsigned {
    ioDefault = 0,
    ioDocument = 1,
    ioLiteral = 2,
    ioHasDefaultSOAPAction = 4,
    ioHasReturnParamNames = 8,
    ioHasNamespace = 16,
    ioHasAllSOAPActions = 32,
    ioSOAP12 = 64,
};
using TIntfInvokeOptions = unsigned;

enum TSOAPHeaderMethodType { hmtAll, hmtRequest, hmtResponse };
enum TObjectMultiRefOption { ocDefault, ocMultiRef, ocNoMultiRef };

struct THeaderClassEntry {
    const TTypeInfo* Class;
    QString HeaderName;
    QString HeaderNamespace;
    TSOAPHeaderMethodType MethodType;
    bool Required;
};

using TRegistryTrace = std::function<void(const QString& line)>;

class TInvokableClassRegistry {
public:
    TInvokableClassRegistry();
    ~TInvokableClassRegistry();
    TInvokableClassRegistry(const TInvokableClassRegistry&) = delete;
    TInvokableClassRegistry& operator=(const TInvokableClassRegistry&) = delete;

    void RegisterInterface(const TPortInfo* Info, const QString& Namespace, const QString& WSDLEncoding,
                           const QString& Doc = QString(), const QString& ExtName = QString());
    void RegisterDefaultSOAPAction(const TPortInfo* Info, const QString& DefSOAPAction);
    void RegisterAllSOAPActions(const TPortInfo* Info, const QString& AllSOAPActions);
    void RegisterReturnParamNames(const TPortInfo* Info, const QString& RetParamNames);
    void RegisterInvokeOptions(const TPortInfo* Info, TIntfInvokeOption Option);
    void RegisterHeaderClass(const TPortInfo* Info, const TTypeInfo* AClass, const QString& HeaderName,
                             const QString& HeaderNamespace, TSOAPHeaderMethodType DefaultMethodType = hmtAll,
                             bool Required = false);
    void RegisterExternalParamName(const TPortInfo* Info, const QString& MethodName, const QString& InternalName,
                                   const QString& ExternalName);

    bool IsRegistered(const TPortInfo* Info) const;
    QList<const TPortInfo*> Ports() const; // registration order
    QString GetNamespace(const TPortInfo* Info) const;
    QString GetWSDLEncoding(const TPortInfo* Info) const;
    TIntfInvokeOptions GetInvokeOptions(const TPortInfo* Info) const;
    QString GetActionURIOfIndex(const TPortInfo* Info, int OperationIndex) const;
    QString GetReturnParamNames(const TPortInfo* Info) const; // "Result;Return" unless registered
    QString GetParamExternalName(const TPortInfo* Info, const QString& MethodName, const QString& InternalName) const;
    QList<THeaderClassEntry> GetHeaderClasses(const TPortInfo* Info) const;

    void SetTrace(TRegistryTrace trace);

private:
    struct Entry;
    Entry* Find(const TPortInfo* Info) const;
    void Trace(const QString& line) const;

    mutable QMutex m_lock;
    std::vector<std::unique_ptr<Entry>> m_entries;
    TRegistryTrace m_trace;
};

class TRemotableTypeRegistry {
public:
    TRemotableTypeRegistry(); // holds the built-in XML Schema types from the start
    ~TRemotableTypeRegistry();
    TRemotableTypeRegistry(const TRemotableTypeRegistry&) = delete;
    TRemotableTypeRegistry& operator=(const TRemotableTypeRegistry&) = delete;

    void RegisterXSClass(const TTypeInfo* AClass, const QString& URI = QString(), const QString& Name = QString(),
                         const QString& ExtName = QString(), bool IsScalar = false,
                         TObjectMultiRefOption MultiRefOpt = ocDefault);
    void RegisterXSInfo(const TTypeInfo* Info, const QString& URI = QString(), const QString& Name = QString(),
                        const QString& ExtName = QString());
    void RegisterSerializeOptions(const TTypeInfo* Info, TSerializationOptions SerialOpt);
    void RegisterExternalPropName(const TTypeInfo* Info, const QString& InternalName, const QString& ExternalName);

    struct TypeEntry {
        const TTypeInfo* Info;
        QString URI;
        QString Name;
        QString ExtName;
        QString XMLName() const { return ExtName.isEmpty() ? Name : ExtName; }
    };
    QList<TypeEntry> Entries() const; // registration order, built-ins first
    bool IsRegistered(const TTypeInfo* Info) const;
    // Namespace and XML name of the first entry of a type; the type's own name in "urn:" when unregistered.
    void InfoToURI(const TTypeInfo* Info, QString& URI, QString& Name) const;
    QString XMLName(const TTypeInfo* Info) const;
    QString Namespace(const TTypeInfo* Info) const;
    // First entry registered under a namespace and XML name (a diagnostic lookup; the serialiser reads by
    // declared type and never uses it).
    const TTypeInfo* URIToInfo(const QString& URI, const QString& Name) const;
    TSerializationOptions GetSerializeOptions(const TTypeInfo* Info) const;
    // The XML name of a member or enumeration value; walks up to the base classes.
    QString GetExternalPropName(const TTypeInfo* Info, const QString& InternalName) const;

    void SetTrace(TRegistryTrace trace);

private:
    struct Data;
    void Add(const char* op, const TTypeInfo* Info, const QString& URI, const QString& Name, const QString& ExtName);
    std::unique_ptr<Data> d;
};

// The process-wide registries; each comes into being at its first use.
TInvokableClassRegistry& InvRegistry();
TRemotableTypeRegistry& RemTypeRegistry();
// A registration of the units' start-up that runs on both registries when either is next reached, so that a
// program start that does not reach them does not pay for it. Registrations handed over run in their order.
void DeferRegistration(std::function<void(TInvokableClassRegistry&, TRemotableTypeRegistry&)> registration);

// One registration call of a unit's start-up, as generated units list them.
enum TRegOp : unsigned char {
    roInterface,        // Port, A = namespace, B = encoding
    roDefaultAction,    // Port, A
    roAllActions,       // Port, A
    roReturnNames,      // Port, A
    roInvokeOption,     // Port, N = option
    roHeaderClass,      // Port, Type, A = header name, B = header namespace
    roExtParamName,     // Port, A = method, B = internal, C = external
    roXSClass,          // Type, A = URI, B = name, C = external name
    roXSInfo,           // Type, A = URI, B = name, C = external name
    roSerializeOptions, // Type, N = options
    roExtPropName,      // Type, A = internal, B = external
};

struct TRegStep {
    TRegOp Op;
    const TPortInfo* Port;
    const TTypeInfo* Type;
    const char* A;
    const char* B;
    const char* C;
    unsigned N;
};

void RunRegistration(TInvokableClassRegistry& ports, TRemotableTypeRegistry& types, const TRegStep* steps, int count);

// What a generated unit declares: its port, its types in registration order and its start-up registrations.
struct TUnitInfo {
    const char* Name;
    const TPortInfo* Port;
    const TTypeInfo* const* Types;
    int TypeCount;
    const TRegStep* Steps;
    int StepCount;
};

inline void RegisterUnit(const TUnitInfo& unit, TInvokableClassRegistry& ports, TRemotableTypeRegistry& types) {
    RunRegistration(ports, types, unit.Steps, unit.StepCount);
}

} // namespace soap
