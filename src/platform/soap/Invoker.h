#pragma once
// Turns a call on a port's operation into a SOAP message, sends it and reads the answer back.

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/XmlTree.h"

#include <QUrl>
#include <functional>

namespace soap {

class ITransport;
class TSOAPHeader;

class TSoapInvoker {
public:
    TSoapInvoker(const TPortInfo* port, ITransport* transport, const QUrl& url,
                 const TInvokableClassRegistry& ports = InvRegistry(),
                 const TRemotableTypeRegistry& types = RemTypeRegistry());
    ~TSoapInvoker();

    const TPortInfo* Port() const { return m_port; }
    void SetUrl(const QUrl& url) { m_url = url; }

    // Headers sent with every call until removed; their classes must be registered for the port.
    void AddRequestHeader(std::unique_ptr<TSOAPHeader> header);
    void ClearRequestHeaders();
    // Headers of the last answer whose names are registered for the port.
    const std::vector<std::unique_ptr<TSOAPHeader>>& ResponseHeaders() const { return m_responseHeaders; }

    void SetReadLimits(const TReadLimits& limits) { m_limits = limits; }
    // Receives each message sent and received, with credentials replaced by "***".
    void SetLog(std::function<void(const QString& direction, const QByteArray& message)> log) {
        m_log = std::move(log);
    }

    // args[i] points at the i-th parameter: the object itself for object parameters, the container for arrays,
    // the value otherwise (written back for var and out parameters). `result` is the storage of the result
    // in its member form (ObjectSlot for objects). Raises the port's fault classes, ERemotableException,
    // ESOAPTransportError or ESOAPDomConvertError.
    void Invoke(int operation, void* const* args, void* result);

    // The request's envelope and the reading of an answer, for callers that carry messages themselves.
    QByteArray BuildRequest(int operation, void* const* args) const;
    void ReadResponse(int operation, const QByteArray& body, void* const* args, void* result);
    QByteArray SOAPAction(int operation) const;
    QByteArray ContentType(int operation) const;

private:
    bool Soap12() const;
    bool Bare() const;
    QString ParamName(const TOperationInfo& op, int i) const;
    [[noreturn]] void RaiseFault(const TXmlNode& fault) const;

    const TPortInfo* m_port;
    ITransport* m_transport;
    QUrl m_url;
    const TInvokableClassRegistry& m_ports;
    const TRemotableTypeRegistry& m_types;
    std::vector<std::unique_ptr<TSOAPHeader>> m_requestHeaders;
    std::vector<std::unique_ptr<TSOAPHeader>> m_responseHeaders;
    TReadLimits m_limits;
    std::function<void(const QString&, const QByteArray&)> m_log;
};

} // namespace soap
