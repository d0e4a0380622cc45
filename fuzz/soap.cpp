// The SOAP reader: any document parses or raises ESOAPDomConvertError, and what the writer makes of it parses
// to the same text; any answer to an operation of the fixture ports is read or raises one of the run-time's
// exception classes (faults, conversion errors). First byte: the operation, the rest the document.

#include "FuzzSupport.h"

#include "SoapFixture.h"
#include "SoapFixture12.h"

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/Invoker.h"
#include "platform/soap/Remotable.h"
#include "platform/soap/XmlTree.h"

namespace {

struct Ports {
    Ports() {
        soap::RegisterUnit(SoapFixture::Unit, ports, types);
        soap::RegisterUnit(SoapFixture12::Unit, ports, types);
    }
    soap::TInvokableClassRegistry ports;
    soap::TRemotableTypeRegistry types;
};

void ReadAnswer(int which, const QByteArray& body) {
    static Ports p;
    const bool twelve = which >= 3;
    soap::TSoapInvoker invoker(twelve ? &SoapFixture12::IFixture12::StaticType : &SoapFixture::IFixturePort::StaticType,
                               nullptr, QUrl(QStringLiteral("http://127.0.0.1/")), p.ports, p.types);
    QString text = QStringLiteral("token"), other = QStringLiteral("x");
    SoapFixture::Order2 order;
    void* const args[] = {&text, static_cast<soap::TRemotable*>(&order)};
    void* const args12[] = {&text, &other, nullptr, nullptr, &which};
    soap::ObjectSlot object;
    QString string;
    switch (which) {
    case 0:
    case 1:
        invoker.ReadResponse(which, body, args, &object);
        break;
    case 2: {
        SoapFixture::Array_Of_Line lines;
        invoker.ReadResponse(2, body, args, static_cast<soap::ObjectArray*>(&lines));
        break;
    }
    case 3:
        invoker.ReadResponse(0, body, args12, &string);
        break;
    case 4:
        invoker.ReadResponse(1, body, args12, &object);
        break;
    default: {
        SoapFixture12::ArrayOfOutcome outcomes;
        invoker.ReadResponse(2, body, args12, static_cast<soap::ObjectArray*>(&outcomes));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::EnsureApp();
    const QByteArray body = fuzz::Bytes(data + 1, size - 1);

    std::unique_ptr<soap::TXmlNode> tree;
    QString written;
    // Writing refuses a namespace name that its declaration cannot carry.
    if (fuzz::OnlyRaises<soap::ESOAPDomConvertError>([&] { tree = soap::ParseXml(body); }) &&
        fuzz::OnlyRaises<soap::ESOAPDomConvertError>([&] { written = soap::NodeToXml(*tree); })) {
        std::unique_ptr<soap::TXmlNode> again;
        fuzz::Check(fuzz::OnlyRaises<soap::ESOAPDomConvertError>([&] { again = soap::ParseXml(written.toUtf8()); }),
                    "written tree does not parse", written);
        fuzz::Check(soap::NodeToXml(*again) == written, "tree changed by writing and parsing", written);
    }
    soap::RedactXml(body);
    fuzz::OnlyRaises<rtl::Exception>([&] { ReadAnswer(data[0] % 6, body); });
    return 0;
}
