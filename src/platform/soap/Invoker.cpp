/*
 * Carries out one call on a port over SOAP: it turns the arguments into an envelope, sends it
 * through the transport and writes the answer back into the caller's memory. Invoke drives the
 * call, with BuildRequest before the send and ReadResponse after it; a fault in the answer leaves
 * through RaiseFault as an exception. The port's registered options decide the envelope version
 * and whether parameters are wrapped, for writing and for reading alike. Request headers stay for
 * later calls until they are cleared, while response headers are replaced by each envelope that is
 * read.
 */
#include "platform/soap/Invoker.h"

#include "platform/soap/Serializer.h"
#include "platform/soap/Transport.h"
#include "platform/soap/XSTypes.h"

#include <QLoggingCategory>
#include <QXmlStreamWriter>

// Every envelope, credentials masked; off unless a logging rule turns it on ("mirlet.soap.debug=true").
Q_LOGGING_CATEGORY(lcSoap, "mirlet.soap", QtInfoMsg)

namespace soap {

namespace {

// The envelope namespace is what tells SOAP 1.1 from 1.2. Requests use the one the port's options
// select, but answers are accepted in either.
const QString kSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kXSD = QStringLiteral("http://www.w3.org/2001/XMLSchema");

QString Utf8(const char* s) {
    return QString::fromUtf8(s);
}

TValueRef ParamValue(const TParamInfo& p, void* arg) {
    return {p.Type, arg};
}

// Compares the media type alone, without parameters or case: "Text/XML; charset=utf-8" passes as
// text/xml, while "text/html" fails.
bool IsXmlContentType(const QByteArray& contentType) {
    const QByteArray t = contentType.split(';').first().trimmed().toLower();
    return t == "text/xml" || t == "application/soap+xml" || t == "application/xml";
}

} // namespace

// The registries cannot be copied and are held by reference, so both must outlive the invoker.
TSoapInvoker::TSoapInvoker(const TPortInfo* port, ITransport* transport, const QUrl& url,
                           const TInvokableClassRegistry& ports, const TRemotableTypeRegistry& types)
    : m_port(port), m_transport(transport), m_url(url), m_ports(ports), m_types(types) {}

TSoapInvoker::~TSoapInvoker() = default;

// Takes ownership. Adopt has to come before the move, which leaves the local pointer null.
void TSoapInvoker::AddRequestHeader(std::unique_ptr<TSOAPHeader> header) {
    Adopt(header.get());
    m_requestHeaders.push_back(std::move(header));
}

void TSoapInvoker::ClearRequestHeaders() {
    m_requestHeaders.clear();
}

bool TSoapInvoker::Soap12() const {
    return m_ports.GetInvokeOptions(m_port) & ioSOAP12;
}

// Literal ports send each parameter as a body element of its own; the others wrap the parameters in an
// element named after the operation.
bool TSoapInvoker::Bare() const {
    return m_ports.GetInvokeOptions(m_port) & ioLiteral;
}

QString TSoapInvoker::ParamName(const TOperationInfo& op, int i) const {
    return m_ports.GetParamExternalName(m_port, Utf8(op.Name), Utf8(op.Params[i].Name));
}

QByteArray TSoapInvoker::SOAPAction(int operation) const {
    return m_ports.GetActionURIOfIndex(m_port, operation).toUtf8();
}

QByteArray TSoapInvoker::ContentType(int operation) const {
    const QByteArray charset = m_ports.GetWSDLEncoding(m_port).toLatin1();
    const QByteArray cs = charset.isEmpty() ? QByteArray("utf-8") : charset;
    // SOAP 1.2 carries the action as a parameter of the content type. SOAP 1.1 has no such
    // parameter and relies on the separate SOAPAction that Invoke puts into the request.
    if (Soap12()) return "application/soap+xml; charset=" + cs + "; action=\"" + SOAPAction(operation) + '"';
    return "text/xml; charset=" + cs;
}

// The operation index is not range-checked here. args runs parallel to the operation's Params, so
// out parameters need their slot too, although nothing is read from it for the request.
QByteArray TSoapInvoker::BuildRequest(int operation, void* const* args) const {
    const TOperationInfo& op = m_port->Operations[operation];
    const QString env = Soap12() ? kSoap12 : kSoap11;
    const QString portNs = m_ports.GetNamespace(m_port);
    const TSoapSerializer serializer(m_types);

    QByteArray body;
    QXmlStreamWriter w(&body);
    // Namespaces written before the first start element are declared on Envelope, so the elements
    // below share these prefixes instead of getting generated ones.
    w.writeNamespace(env, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(kXSD, QStringLiteral("xsd"));
    w.writeNamespace(kXSINamespace, QStringLiteral("xsi"));
    w.writeStartElement(env, QStringLiteral("Envelope"));

    if (!m_requestHeaders.empty()) {
        const QList<THeaderClassEntry> registered = m_ports.GetHeaderClasses(m_port);
        w.writeStartElement(env, QStringLiteral("Header"));
        for (const auto& header : m_requestHeaders) {
            const THeaderClassEntry* entry = nullptr;
            // There is no break, so the last matching entry wins: with a base class registered
            // first and its derived class second, a derived header is written under the second
            // entry's name.
            for (const THeaderClassEntry& e : registered)
                if (InheritsFrom(header->RemotableType(), e.Class)) entry = &e;
            if (!entry) throw ESOAPDomConvertError(QStringLiteral("Header class not registered for the port"));
            w.writeStartElement(entry->HeaderNamespace, entry->HeaderName);
            // The two versions spell these attributes differently: 1.1 has mustUnderstand="1" and
            // actor, 1.2 has mustUnderstand="true" and role.
            if (header->MustUnderstand)
                w.writeAttribute(env, QStringLiteral("mustUnderstand"),
                                 Soap12() ? QStringLiteral("true") : QStringLiteral("1"));
            if (!header->Actor.isEmpty())
                WriteXmlAttribute(w, env, Soap12() ? QStringLiteral("role") : QStringLiteral("actor"), header->Actor);
            serializer.WriteContent(w, header.get());
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    w.writeStartElement(env, QStringLiteral("Body"));
    const bool bare = Bare();
    if (!bare) w.writeStartElement(portNs, Utf8(op.Name));
    for (int i = 0; i < op.ParamCount; ++i) {
        const TParamInfo& p = op.Params[i];
        if (p.Mode == pmOut) continue;
        const TValueRef v = ParamValue(p, args[i]);
        // In a literal port a class parameter is its own body element, named after its type's
        // registered XML name and namespace rather than after the parameter.
        if (bare && p.Type->Kind == TTypeKind::Class)
            serializer.WriteElement(w, m_types.Namespace(p.Type), m_types.XMLName(p.Type), v, mfNillable);
        else
            serializer.WriteElement(w, portNs, ParamName(op, i), v, mfNillable);
    }
    if (!bare) w.writeEndElement();
    w.writeEndElement(); // Body
    w.writeEndElement(); // Envelope

    const QByteArray encoding = m_ports.GetWSDLEncoding(m_port).toLatin1();
    return "<?xml version=\"1.0\" encoding=\"" + (encoding.isEmpty() ? QByteArray("utf-8") : encoding) + "\"?>" + body;
}

void TSoapInvoker::Invoke(int operation, void* const* args, void* result) {
    if (!m_transport) throw ESOAPTransportError(QStringLiteral("No transport"));
    TTransportRequest request;
    request.Url = m_url;
    request.Soap12 = Soap12();
    request.SOAPAction = SOAPAction(operation);
    request.ContentType = ContentType(operation);
    request.Body = BuildRequest(operation, args);
    // Only the logged copies pass through RedactXml; the body that is sent stays as built.
    if (m_log) m_log(QStringLiteral("request"), RedactXml(request.Body));
    qCDebug(lcSoap).noquote() << "request" << RedactXml(request.Body);

    const TTransportResponse response = m_transport->Send(request);
    if (m_log) m_log(QStringLiteral("response"), RedactXml(response.Body));
    qCDebug(lcSoap).noquote() << "response" << response.StatusCode << RedactXml(response.Body);

    // Checked before parsing, so that an HTML error page, say with status 503, is reported as a
    // transport error with its status rather than as malformed XML.
    if (!IsXmlContentType(response.ContentType))
        throw ESOAPTransportError(QStringLiteral("HTTP %1: the answer is no SOAP message").arg(response.StatusCode),
                                  response.StatusCode);
    std::unique_ptr<TXmlNode> root;
    try {
        root = ParseXml(response.Body, m_limits);
    } catch (const ESOAPDomConvertError&) {
        // The status decides which error the caller sees: unparsable XML with 502 becomes a
        // transport error, with 200 the parser's own exception goes on.
        if (response.StatusCode < 200 || response.StatusCode > 299)
            throw ESOAPTransportError(QStringLiteral("HTTP %1: the answer is no SOAP message").arg(response.StatusCode),
                                      response.StatusCode);
        throw;
    }
    // An envelope is let through whatever the status, because SOAP faults normally arrive with
    // HTTP 500. A document that is no envelope but has a 2xx status also goes on, and ReadResponse
    // rejects it.
    const bool envelope = root->Name == u"Envelope" && (root->Ns == kSoap11 || root->Ns == kSoap12);
    if (!envelope && (response.StatusCode < 200 || response.StatusCode > 299))
        throw ESOAPTransportError(QStringLiteral("HTTP %1: the answer is no SOAP message").arg(response.StatusCode),
                                  response.StatusCode);
    ReadResponse(operation, response.Body, args, result);
}

// Parses the data itself and does not rely on the tree Invoke used for its checks. Headers are
// read before the body is examined, so they are available even when the answer is a fault.
void TSoapInvoker::ReadResponse(int operation, const QByteArray& data, void* const* args, void* result) {
    const TOperationInfo& op = m_port->Operations[operation];
    const std::unique_ptr<TXmlNode> root = ParseXml(data, m_limits);
    if (root->Name != u"Envelope" || (root->Ns != kSoap11 && root->Ns != kSoap12))
        throw ESOAPDomConvertError(QStringLiteral("The answer is no SOAP envelope"));
    const TSoapSerializer serializer(m_types);

    m_responseHeaders.clear();
    const TXmlNode* body = nullptr;
    for (const auto& child : root->Children) {
        // Header and Body count only in the envelope's own namespace; a 1.2 Body inside a 1.1
        // Envelope is passed over.
        if (child->Ns != root->Ns) continue;
        if (child->Name == u"Header") {
            const QList<THeaderClassEntry> registered = m_ports.GetHeaderClasses(m_port);
            for (const auto& h : child->Children) {
                for (const THeaderClassEntry& e : registered) {
                    // The InheritsFrom test is what justifies the static_cast below. Header
                    // elements that match no entry are skipped without an error.
                    if (e.HeaderName != h->Name || !InheritsFrom(e.Class, &TSOAPHeader::StaticType)) continue;
                    std::unique_ptr<TRemotable> object = serializer.ReadObject(*h, e.Class);
                    m_responseHeaders.emplace_back(static_cast<TSOAPHeader*>(object.release()));
                    break;
                }
            }
        } else if (child->Name == u"Body") {
            body = child.get();
        }
    }
    if (!body) throw ESOAPDomConvertError(QStringLiteral("The answer has no SOAP body"));
    const TXmlNode* first = body->FirstChild();
    // RaiseFault does not return, so everything below deals with a normal answer.
    if (first && first->Name == u"Fault" && first->Ns == root->Ns) RaiseFault(*first);

    // Where the result and the var/out parameters are.
    const TXmlNode* container = body;
    // The wrapper element is taken by position and its name is not checked. In a literal port the
    // parts lie directly in the body.
    if (!Bare()) {
        if (!first) throw ESOAPDomConvertError(QStringLiteral("The answer's body is empty"));
        container = first;
    }
    // Collected up front so that neither search below mistakes a var or out parameter for the
    // result.
    QStringList outNames;
    for (int i = 0; i < op.ParamCount; ++i)
        if (op.Params[i].Mode != pmIn) outNames << ParamName(op, i);

    if (op.Result && result) {
        // For an operation GetList with no return names registered, the candidates are Result,
        // Return and GetListResult.
        QStringList candidates = m_ports.GetReturnParamNames(m_port).split(u';', Qt::SkipEmptyParts);
        candidates << Utf8(op.Name) + QStringLiteral("Result");
        if (Bare()) candidates << m_types.XMLName(op.Result);
        const TXmlNode* found = nullptr;
        // A candidate name wins wherever it stands. Only if none is found does the second loop
        // take the first child that is not a var or out parameter.
        for (const auto& c : container->Children)
            if (!found && candidates.contains(c->Name) && !outNames.contains(c->Name)) found = c.get();
        for (const auto& c : container->Children)
            if (!found && !outNames.contains(c->Name)) found = c.get();
        if (!found) throw ESOAPDomConvertError(QStringLiteral("The answer holds no result"));
        // A nil element for a non-object result leaves the caller's variable as it was; object
        // kinds still go to ReadValue.
        if (!(found->IsNil() && !IsObjectKind(op.Result->Kind))) serializer.ReadValue(*found, op.Result, result);
    }
    for (int i = 0; i < op.ParamCount; ++i) {
        const TParamInfo& p = op.Params[i];
        if (p.Mode == pmIn || IsObjectKind(p.Type->Kind)) continue;
        // A parameter missing from the answer is no error and keeps the value the caller passed
        // in.
        if (const TXmlNode* node = container->Child(ParamName(op, i))) serializer.ReadValue(*node, p.Type, args[i]);
    }
}

// Reads the 1.1 and 1.2 fault layouts in one pass, since their element names differ: faultcode and
// faultstring against Code/Value and Reason/Text. It always ends by throwing.
void TSoapInvoker::RaiseFault(const TXmlNode& fault) const {
    QString code, reason, lang, actor, node, role;
    const TXmlNode* detail = nullptr;
    for (const auto& c : fault.Children) {
        const QString& n = c->Name;
        if (n == u"faultcode")
            code = c->Text.trimmed();
        else if (n == u"faultstring")
            reason = c->Text;
        else if (n == u"faultactor")
            actor = c->Text.trimmed();
        else if (n == u"detail" || n == u"Detail")
            detail = c.get();
        else if (n == u"Code") {
            if (const TXmlNode* v = c->Child(QStringLiteral("Value"))) code = v->Text.trimmed();
        } else if (n == u"Reason") {
            if (const TXmlNode* t = c->Child(QStringLiteral("Text"))) {
                reason = t->Text;
                for (const TXmlAttribute& a : t->Attributes)
                    if (a.Name == u"lang") lang = a.Value;
            }
        } else if (n == u"Node")
            node = c->Text.trimmed();
        else if (n == u"Role")
            role = c->Text.trimmed();
    }
    // Kept as XML text for both the typed and the general exception, so details that fit no
    // declared class still reach the caller.
    QString detailText;
    if (detail)
        for (const auto& c : detail->Children)
            detailText += NodeToXml(*c);

    // The fault's class is one of the port's declared fault classes, chosen by the detail element's name.
    const TXmlNode* detailElement = detail ? detail->FirstChild() : nullptr;
    if (detailElement) {
        for (int i = 0; i < m_port->FaultCount; ++i) {
            const TTypeInfo* type = m_port->Faults[i];
            // The match is by XML name alone, without the namespace. A type that has no Raise
            // function is passed over.
            if (m_types.XMLName(type) != detailElement->Name || !type->Raise) continue;
            const TSoapSerializer serializer(m_types);
            std::unique_ptr<TRemotable> object = serializer.ReadObject(*detailElement, type);
            // If the object is not an ERemotableException, the search stops and the general
            // exception below is thrown.
            auto* e = dynamic_cast<ERemotableException*>(object.get());
            if (!e) break;
            e->SetMessage(reason);
            e->FaultCode = code;
            e->FaultActor = actor;
            e->FaultReasonLang = lang;
            e->FaultNode = node;
            e->FaultRole = role;
            e->FaultDetail = detailText;
            // The object still belongs to the unique_ptr and is destroyed as the stack unwinds, so
            // whatever Raise throws must not point back to it.
            type->Raise(object.get());
        }
    }
    // Reached when the fault has no detail element or no declared class could be raised for it.
    ERemotableException e(reason, code, actor, lang, node, role);
    e.FaultDetail = detailText;
    throw e;
}

} // namespace soap
