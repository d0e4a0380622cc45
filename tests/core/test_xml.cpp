/*
 * Pins down how the two XML document classes load, change and write documents: TRyXML, which works
 * by paths, and TRyXMLClass, which exposes a tree of nodes. Many tests go full circle: they load
 * or build a document, write it with XMLText or SaveToFile, load the result into a fresh object
 * and compare. Others hand in names, texts or files that must be refused, expect EXMLDocError and
 * then check what remained of the tree, the text or the file. Files are written to temporary
 * folders, and the small helpers between the tests read, write and print what is compared.
 */
#include "core/HelperRy.h"
#include "core/RyXML.h"
#include "core/RyXMLClass.h"
#include "support/Forked.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace core;

// A path lists element names below the root, and an empty path means the root itself. Missing
// steps make a call return false or an empty text; they are not created on the way.
TEST(RyXML, PathsAreCaseBlindAndNeverCreated) {
    TRyXML x;
    x.NewXML(QStringLiteral("Root"));
    EXPECT_TRUE(x.NodeExists({}));
    EXPECT_FALSE(x.NodeExists({QStringLiteral("A")}));
    EXPECT_TRUE(x.AddNode({}, QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_EQ(x.GetValue({}, QStringLiteral("a")), QStringLiteral("1"));

    x.LoadFromText(QStringLiteral("<Root><A><B>x</B><B>second</B></A></Root>"));
    // Two elements B fit, and the first in document order is taken.
    EXPECT_EQ(x.GetValue({QStringLiteral("a")}, QStringLiteral("B")), QStringLiteral("x"));
    EXPECT_FALSE(x.AddNode({QStringLiteral("Missing")}, QStringLiteral("B"), QStringLiteral("x")));
    EXPECT_TRUE(x.SetValue({QStringLiteral("A")}, QStringLiteral("B"), QStringLiteral("y & <z>")));
    // SetValue changes an element that is there and does not add one; that is the task of AddNode.
    EXPECT_FALSE(x.SetValue({QStringLiteral("A")}, QStringLiteral("C"), QStringLiteral("y")));
    EXPECT_TRUE(x.XMLText().contains(QStringLiteral("<B>y &amp; &lt;z></B>")));
    EXPECT_TRUE(x.XMLText().endsWith(QStringLiteral("\r\n")));
    // A missing path gives an empty text, so the result alone does not tell it from an empty
    // element. NodeExists does.
    EXPECT_EQ(x.GetValue({QStringLiteral("Nope")}, QStringLiteral("B")), QString());
    EXPECT_THROW(x.GetValue({}, QStringLiteral("A")), EXMLDocError); // element content, not text
}

TEST(RyXML, BadTextAndDtdRaise) {
    TRyXML x;
    EXPECT_THROW(x.LoadFromText(QStringLiteral("<a><b></a>")), EXMLDocError);
    // This text is well-formed, so it is the document type declaration that is refused, not a
    // syntax error.
    EXPECT_THROW(x.LoadFromText(QStringLiteral("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>")), EXMLDocError);
    // A failed load leaves TRyXML without a root.
    EXPECT_FALSE(x.NodeExists({}));
}

// Names that the XML reader lets through but no reader takes back once written: the document is refused whole,
// from text and from a file, by both document classes.
TEST(RyXML, NamesThatCannotBeWrittenBackAreRefused) {
    // Joined in as a QChar, because a NUL inside a C string would end it for functions that look
    // for the terminator.
    const QChar nul(0);
    const struct {
        const char* what;
        QString text;
    } refused[] = {
        {"NUL in an attribute name", QStringLiteral("<a x") + nul + QStringLiteral("y=\"1\"/>")},
        {"control character in an attribute name", QString::fromUtf16(u"<a x\u0003y=\"1\"/>")},
        {"NUL in an instruction target", QStringLiteral("<a><?p") + nul + QStringLiteral("x?></a>")},
        {"replacement character in an instruction target", QString::fromUtf16(u"<a><?p\uFFFDx?></a>")},
        {"symbol in an instruction target", QString::fromUtf16(u"<a><?p\u03F6?></a>")},
        {"instruction before the root", QStringLiteral("<?p") + nul + QStringLiteral("?><a/>")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bad.xml"));
    for (const auto& c : refused) {
        TRyXML x;
        EXPECT_THROW(x.LoadFromText(c.text), EXMLDocError) << c.what;
        EXPECT_FALSE(x.NodeExists({})) << c.what;
        // A fresh object of the second class per text, so no state from an earlier case can hide a
        // missing error.
        TRyXMLClass k;
        EXPECT_THROW(k.LoadFromText(c.text), EXMLDocError) << c.what;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The texts declare no encoding, so an XML reader takes the file as UTF-8.
        f.write(c.text.toUtf8());
        f.close();
        EXPECT_THROW(x.LoadFromFile(path), EXMLDocError) << c.what;
        EXPECT_THROW(k.LoadFromFile(path), EXMLDocError) << c.what;
    }

    // The counterpart to the refused names: Turkish letters, a prefix, a middle dot inside a name,
    // and instructions both before and inside the root must still load and survive being written.
    const QString good =
        QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><?başla?><x:Ürün x:kod=\"1\" "
                           u"xmlns:x=\"urn:x\" a.b-c\u00B7d=\"2\"><?işlem veri?><Ad>Çay</Ad></x:Ürün>");
    TRyXML x;
    x.LoadFromText(good);
    TRyXML again;
    again.LoadFromText(x.XMLText());
    EXPECT_EQ(again.GetValue({}, QStringLiteral("Ad")), QString::fromUtf16(u"Çay"));
    TRyXMLClass k;
    k.LoadFromText(good);
    TRyXMLClass kAgain;
    kAgain.LoadFromText(k.XMLText());
    ASSERT_NE(kAgain.RootNode(), nullptr);
    // The prefix x is split off on loading, so NodeName holds the local part alone.
    EXPECT_EQ(kAgain.RootNode()->NodeName, QString::fromUtf16(u"Ürün"));
}

TEST(RyXMLClass, WriterForms) {
    TRyXMLClass c;
    c.NewXML(QStringLiteral("Fatura"));
    c.RootNode()->AddChild1(QStringLiteral("ID"), QStringLiteral("5"));
    EXPECT_EQ(c.XMLText(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Fatura>\r\n<ID>5</ID>\r\n"
                                          "</Fatura>\r\n"));
    // The switch works at writing time: ID was added before it and now comes out as a CDATA
    // section as well. An empty value gets an empty section instead of a self-closing tag.
    c.SetCData(true);
    c.RootNode()->AddChild1(QStringLiteral("X"), QString());
    EXPECT_EQ(c.XMLText(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Fatura>\r\n"
                                          "<ID><![CDATA[5]]></ID>\r\n<X><![CDATA[]]></X>\r\n</Fatura>\r\n"));

    TRyXMLClass p;
    p.NewXML(QStringLiteral("r"));
    // The arguments are name, value, prefix and kind. With neither value nor children the element
    // is written self-closing.
    TRyXMLNode* a = p.RootNode()->AddChild(QStringLiteral("a"), QString(), QStringLiteral("p"), ntElement);
    a->AddAttributes(QStringLiteral("b"), QStringLiteral("1"));
    TRyXMLNode* hidden = p.RootNode()->AddChild1(QStringLiteral("h"), QString());
    hidden->AddChild1(QStringLiteral("inner"), QStringLiteral("v"));
    // A hidden node is left out of the text together with everything below it.
    hidden->SetVisible(false);
    EXPECT_EQ(p.XMLText(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n<p:a b=\"1\"/>\r\n</r>\r\n"));
}

TEST(RyXMLClass, WriterEscapesTextAndSplitsCDataEnd) {
    TRyXMLClass c;
    c.NewXML(QStringLiteral("r"));
    TRyXMLNode* n = c.RootNode()->AddChild1(QStringLiteral("t"), QStringLiteral("a<b & \"c\""));
    // Double quotes are escaped inside an attribute, where they would end the value, and left
    // alone in element text.
    n->AddAttributes(QStringLiteral("q"), QStringLiteral("say \"hi\" & <go>"));
    EXPECT_TRUE(
        c.XMLText().contains(QStringLiteral("<t q=\"say &quot;hi&quot; &amp; &lt;go&gt;\">a&lt;b &amp; \"c\"</t>")));
    c.SetCData(true);
    // A CDATA section cannot contain its own end mark. The writer therefore splits the value
    // between the brackets and the greater-than sign, giving one section with x]] and a second
    // with >y.
    n->NodeValue = QStringLiteral("x]]>y");
    const QString text = c.XMLText();
    EXPECT_TRUE(text.contains(QStringLiteral("<![CDATA[x]]]]><![CDATA[>y]]>")));
    QDomDocument back; // what we write parses back to the same text
    ASSERT_TRUE(back.setContent(text));
    EXPECT_EQ(back.documentElement().firstChildElement(QStringLiteral("t")).text(), QStringLiteral("x]]>y"));
}

// Text, comments, instructions and CDATA sections among other children keep their own form; text among them keeps
// the element on one line.
TEST(RyXMLClass, MixedContentIsWrittenAsValidXml) {
    TRyXMLClass c;
    // Line breaks put between these children would become part of the text, so the writer keeps
    // the whole element x on one line while its parent r is still laid out over several.
    c.LoadFromText(QStringLiteral("<r><x><![CDATA[a<b]]>t<!--c--><?p i?><y/></x></r>"));
    const QString text = c.XMLText();
    EXPECT_EQ(text,
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n<x><![CDATA[a<b]]>t<!--c--><?p i?>"
                             "<y/></x>\r\n</r>\r\n"));
    TRyXMLClass back;
    ASSERT_NO_THROW(back.LoadFromText(text));
    const TRyXMLNode* x = back.RootNode()->GetChildNode(0);
    // Five children: CDATA section, text, comment, instruction and the element y. The section
    // stays a child here, while a section that is an element's sole content becomes its value.
    ASSERT_EQ(x->ChildNodes.size(), 5u);
    EXPECT_EQ(x->GetChildNode(0)->NodeType, ntCData);
    EXPECT_EQ(x->GetChildNode(0)->NodeValue, QStringLiteral("a<b"));
}

// Version and encoding come from the declaration, never from an instruction whose name starts with "xml".
TEST(RyXMLClass, OnlyTheDeclarationGivesVersionAndEncoding) {
    TRyXMLClass c;
    // Were this instruction taken for the declaration, its odd encoding name would be stored and
    // then refused on writing. The defaults 1.0 and UTF-8 must stand instead.
    c.LoadFromText(QStringLiteral("<?xmlx version=\"9\" encoding=\"UTF=\"?><r/>"));
    EXPECT_EQ(c.Version(), QStringLiteral("1.0"));
    EXPECT_EQ(c.Encoding(), QStringLiteral("UTF-8"));
    TRyXMLClass back;
    EXPECT_NO_THROW(back.LoadFromText(c.XMLText()));
}

TEST(RyXMLClass, ReadingAndFinding) {
    TRyXMLClass c;
    // The text is already decoded, so the declared encoding is merely remembered here; it matters
    // again when the document is saved to a file.
    c.LoadFromText(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?><Doc><![CDATA[ham <veri>]]></Doc>"));
    EXPECT_EQ(c.RootNode()->NodeValue, QStringLiteral("ham <veri>"));
    // A root whose content is one CDATA section reports that kind as its own NodeType.
    EXPECT_EQ(c.RootNode()->NodeType, ntCData);
    EXPECT_EQ(c.Version(), QStringLiteral("1.0"));
    EXPECT_EQ(c.Encoding(), QStringLiteral("ISO-8859-9"));

    c.LoadFromText(QStringLiteral("<R k=\"v\"><A><X/><B>first</B></A><A><B>second</B></A><C><B>deep</B></C></R>"));
    TRyXMLNode* r = c.RootNode();
    EXPECT_EQ(r->FindNodeAttributes(QStringLiteral("K"))->NodeValue, QStringLiteral("v"));
    // The path starts at the children of r and ignores case. Two elements A exist, and the first
    // one leads to the value "first".
    EXPECT_EQ(r->FindNodeParent({QStringLiteral("a"), QStringLiteral("b")})->NodeValue, QStringLiteral("first"));
    EXPECT_EQ(r->FindNodeParent({QStringLiteral("A"), QStringLiteral("Q")}), nullptr);
    // An empty path returns the node itself, not null.
    EXPECT_EQ(r->FindNodeParent({}), r);
    // Searches the whole depth below the node, not just its direct children, and takes the first
    // match in document order.
    EXPECT_EQ(r->FindNodeAll(QStringLiteral("b"))->NodeValue, QStringLiteral("first"));
    EXPECT_EQ(r->GetChildNode(2)->NodeName, QStringLiteral("C"));
    EXPECT_EQ(r->GetChildNode(2)->Index, 2);
    // The root is its own parent, so a walk upwards must stop at the root and cannot wait for a
    // null pointer.
    EXPECT_EQ(r->ParentNode(), r);
    EXPECT_EQ(r->GetChildNode(0)->ParentNode(), r);
    // There are three children, so 3 is the first index outside the range. Both getters raise
    // instead of returning null, unlike the Find methods.
    EXPECT_THROW(r->GetChildNode(3), rtl::EListError);
    EXPECT_THROW(r->GetAttribute(-1), rtl::EListError);
}

TEST(RyXMLClass, SaveToFileWritesTheLoadedDocumentNotTheEdits) {
    QTemporaryDir dir;
    TRyXMLClass c;
    c.LoadFromText(QStringLiteral("<R><A>1</A></R>"));
    c.RootNode()->AddChild1(QStringLiteral("New"), QStringLiteral("2"));
    const QString file = dir.path() + QStringLiteral("/x.xml");
    // SaveToFile works from the document as it was loaded, so nodes added to the tree are missing
    // from the file. To get them, use XMLText.
    c.SaveToFile(file);
    TRyXMLClass again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.RootNode()->FindNode(QStringLiteral("New")), nullptr);
    EXPECT_EQ(again.RootNode()->FindNode(QStringLiteral("A"))->NodeValue, QStringLiteral("1"));
}

TEST(RyXMLClass, PrefixesAreSplitOffOnLoadAndPlayNoPartInFinding) {
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<inv:Invoice xmlns:inv=\"urn:i\" xmlns:cbc=\"urn:b\" xmlns:cac=\"urn:a\" xmlns=\"urn:d\" cbc:a=\"1\">"
        "<cbc:UBLVersionID>2.1</cbc:UBLVersionID><cbc:ID>FTR2024000000001</cbc:ID>"
        "<cac:AccountingSupplierParty><cac:Party><cbc:WebsiteURI>w</cbc:WebsiteURI></cac:Party>"
        "</cac:AccountingSupplierParty><Note>plain</Note></inv:Invoice>");
    TRyXMLClass c;
    c.LoadFromText(text);
    TRyXMLNode* root = c.RootNode();
    // Namespace declarations count as attributes and follow the same split: xmlns:inv has the
    // prefix xmlns and the name inv, whereas plain xmlns is a name without prefix. They take index
    // 0 to 3, which puts cbc:a at 4.
    const struct {
        TRyXMLNode* node;
        const char* name;
        const char* prefix;
    } cases[] = {
        {root, "Invoice", "inv"},
        {root->GetAttribute(0), "inv", "xmlns"},
        {root->GetAttribute(3), "xmlns", ""},
        {root->GetAttribute(4), "a", "cbc"},
        {root->GetChildNode(1), "ID", "cbc"},
        {root->GetChildNode(2)->GetChildNode(0), "Party", "cac"},
        {root->GetChildNode(3), "Note", ""},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.node, nullptr) << c.name;
        EXPECT_EQ(c.node->NodeName, QLatin1String(c.name));
        EXPECT_EQ(c.node->NodePrefix, QLatin1String(c.prefix)) << c.name;
    }
    // Names are compared whole, so UBLVersionID, which comes earlier and ends in ID, is not a
    // match.
    ASSERT_NE(root->FindNode(QStringLiteral("ID")), nullptr);
    EXPECT_EQ(root->FindNode(QStringLiteral("id"))->NodeValue, QStringLiteral("FTR2024000000001"));
    EXPECT_EQ(root->FindNodeAttributes(QStringLiteral("A"))->NodeValue, QStringLiteral("1"));
    EXPECT_EQ(root->FindNodeParent({QStringLiteral("AccountingSupplierParty"), QStringLiteral("Party"),
                                    QStringLiteral("WebsiteURI")})
                  ->NodeValue,
              QStringLiteral("w"));
    EXPECT_EQ(root->FindNodeAll(QStringLiteral("WebsiteURI"))->NodePrefix, QStringLiteral("cbc"));

    // Written back, every tag and attribute keeps its prefix.
    const QString written = c.XMLText();
    EXPECT_TRUE(written.contains(QStringLiteral("<inv:Invoice xmlns:inv=\"urn:i\" xmlns:cbc=\"urn:b\" "
                                                "xmlns:cac=\"urn:a\" xmlns=\"urn:d\" cbc:a=\"1\">\r\n")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("\r\n<cbc:ID>FTR2024000000001</cbc:ID>\r\n")));
    EXPECT_TRUE(written.endsWith(QStringLiteral("</cac:AccountingSupplierParty>\r\n<Note>plain</Note>\r\n"
                                                "</inv:Invoice>\r\n")));

    // A prefix nobody declared is split all the same; attributes keep their order on any line.
    c.LoadFromText(
        QStringLiteral("<x:R>\n  <y:A z=\"1\" b=\"2\"\n    m=\"3\">1</y:A>\n  <y:A q=\"4\" p=\"5\"/></x:R>"));
    EXPECT_EQ(c.RootNode()->NodePrefix, QStringLiteral("x"));
    TRyXMLNode* a = c.RootNode()->FindNode(QStringLiteral("A"));
    EXPECT_EQ(a->NodePrefix, QStringLiteral("y"));
    QStringList names;
    // Gathers the attributes of both elements in reading order; z before b before m shows that
    // they are not sorted by name.
    for (const TRyXMLNode* node : c.RootNode()->ChildNodes)
        for (const TRyXMLNode* attr : node->Attributes)
            names << attr->NodeName;
    EXPECT_EQ(names, QStringList({"z", "b", "m", "q", "p"}));
}

namespace {
// A file that cannot be opened gives the same empty result as an empty one, so callers compare
// with content they expect.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Just the declaration; the caller appends the document element.
QString Declared(const char* encoding) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(encoding));
}
} // namespace

// The bytes of a saved document are those of the encoding its declaration names, so it reads back as it was:
// Turkish letters in text and attributes, both document classes.
TEST(XmlSave, TheBytesFollowTheDeclaration) {
    const QString turkish = QStringLiteral("ŞşĞğİıÖöÜüÇç");
    // For these twelve letters windows-1254 and ISO-8859-9 use the same bytes, one per letter,
    // while UTF-8 needs two for each.
    const struct {
        const char* encoding;
        QByteArray letters; // `turkish` in that encoding
    } cases[] = {
        {"windows-1254", QByteArray::fromHex("defed0f0ddfdd6f6dcfcc7e7")},
        {"ISO-8859-9", QByteArray::fromHex("defed0f0ddfdd6f6dcfcc7e7")},
        {"UTF-8", turkish.toUtf8()},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("belge.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const QString text =
            Declared(c.encoding) + QStringLiteral("<Belge ad=\"%1\"><Metin>%1</Metin></Belge>").arg(turkish);

        TRyXMLClass k;
        k.LoadFromText(text);
        k.SaveToFile(path);
        const QByteArray bytes = FileBytes(path);
        // Two hits: the attribute and the element text both carry the letters.
        EXPECT_EQ(bytes.count(c.letters), 2);
        TRyXMLClass kBack;
        kBack.LoadFromFile(path);
        EXPECT_EQ(kBack.RootNode()->FindNode(QStringLiteral("Metin"))->NodeValue, turkish);
        EXPECT_EQ(kBack.RootNode()->FindNodeAttributes(QStringLiteral("ad"))->NodeValue, turkish);
        EXPECT_EQ(kBack.Encoding(), QLatin1String(c.encoding));

        TRyXML x;
        x.LoadFromText(text);
        // Unlike the tree class, TRyXML saves its changes: the exclamation mark added here is
        // found in the file below.
        x.SetValue({}, QStringLiteral("Metin"), turkish + QStringLiteral("!"));
        x.SaveToFile(path);
        EXPECT_TRUE(FileBytes(path).contains(QByteArray(c.letters + "!")));
        TRyXML xBack;
        xBack.LoadFromFile(path);
        EXPECT_EQ(xBack.GetValue({}, QStringLiteral("Metin")), turkish + QStringLiteral("!"));
    }
}

// A character the declared encoding lacks is written as a reference where XML allows one; where it does not (a
// CDATA section, a name) the save is refused and the old file stays.
TEST(XmlSave, CharactersTheEncodingLacks) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("belge.xml"));
    TRyXMLClass k;
    // windows-1254 holds the euro sign and Ş but not the other three characters.
    k.LoadFromText(Declared("windows-1254") + QStringLiteral("<r a=\"€ ā\">Ş ā 中 😀</r>"));
    k.SaveToFile(path);
    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(bytes.contains("a=\"\x80 &#257;\"")) << bytes.toStdString();
    // The references are decimal code points: ā is U+0101 or 257, 中 is U+4E2D or 20013, and the
    // emoji is U+1F600 or 128512. The last one is two UTF-16 units in the string but must become a
    // single reference.
    EXPECT_TRUE(bytes.contains("\xDE &#257; &#20013; &#128512;<")) << bytes.toStdString();
    TRyXMLClass back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.RootNode()->NodeValue, QStringLiteral("Ş ā 中 😀"));
    EXPECT_EQ(back.RootNode()->FindNodeAttributes(QStringLiteral("a"))->NodeValue, QStringLiteral("€ ā"));

    // The good file is kept as the yardstick: each refused save below goes to the same path and
    // must leave these bytes alone.
    const QByteArray before = FileBytes(path);
    for (const QString& text :
         {QStringLiteral("<r><![CDATA[ā]]></r>"), QStringLiteral("<r><!-- ā --></r>"), QStringLiteral("<ā/>")}) {
        SCOPED_TRACE(text.toStdString());
        TRyXMLClass bad;
        // Loading succeeds, since a decoded text can hold the letter. The conflict with the
        // declared encoding appears on saving.
        bad.LoadFromText(Declared("ISO-8859-9") + text);
        EXPECT_THROW(bad.SaveToFile(path), EXMLDocError);
        EXPECT_EQ(FileBytes(path), before);
    }
    TRyXMLClass unknown;
    // An encoding name that is not known is accepted on loading too, and raises once bytes have to
    // be produced.
    unknown.LoadFromText(Declared("x-bilinmeyen") + QStringLiteral("<r/>"));
    EXPECT_THROW(unknown.SaveToFile(path), EXMLDocError);
    EXPECT_EQ(FileBytes(path), before);
}

// AddNode takes only a name that loading would take: anything else would be written as markup of its own.
TEST(RyXML, AddNodeRefusesWhatIsNoXmlName) {
    // The first entry would close its own tag and open another. Others hold a blank, a quote or a
    // sign XML uses, start with a digit or a hyphen, or are empty; the NUL is a text of one
    // character, not an empty one.
    const QString refused[] = {
        QStringLiteral("x/><y"), QStringLiteral("a b"),  QStringLiteral(""),    QStringLiteral("1a"),
        QStringLiteral("a>"),    QStringLiteral("a\"b"), QStringLiteral("<a"),  QStringLiteral("a&b"),
        QStringLiteral("-a"),    QString(QChar(0)),      QStringLiteral("a=b"),
    };
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        TRyXML x;
        x.NewXML(QStringLiteral("Root"));
        const QString before = x.XMLText();
        EXPECT_THROW(x.AddNode({}, name, QStringLiteral("v")), EXMLDocError);
        // The refusal must come before the document is touched, so the text is the same as before
        // the call.
        EXPECT_EQ(x.XMLText(), before);
    }
    TRyXML x;
    x.NewXML(QStringLiteral("Root"));
    // Accepted forms: Turkish letters, a prefix that nobody declared, and point, hyphen and digit
    // after the first character.
    for (const QString& name : {QStringLiteral("Ürün"), QStringLiteral("p:a"), QStringLiteral("_a.b-1")})
        EXPECT_TRUE(x.AddNode({}, name, QStringLiteral("v"))) << name.toStdString();
    TRyXML back;
    back.LoadFromText(x.XMLText());
    EXPECT_EQ(back.GetValue({}, QStringLiteral("Ürün")), QStringLiteral("v"));
}

// A document type declaration is refused wherever it stands, by every loader, and only a real one: the same
// characters inside a CDATA section, a comment, an instruction or a value are content.
TEST(XmlLoad, OnlyARealDocumentTypeDeclarationIsRefused) {
    // Pushes the declaration more than 5000 characters into the file, so a check limited to the
    // first 4 KB would miss it.
    const QString padding = QStringLiteral("<!--") + QString(5000, u'x') + QStringLiteral("-->\n");
    const struct {
        const char* what;
        QString text;
        bool utf16; // the file is written as UTF-16
        bool refused;
    } cases[] = {
        {"declaration first", QStringLiteral("<!DOCTYPE a><a/>"), false, true},
        {"internal subset", QStringLiteral("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"), false, true},
        {"after 4 KB",
         QStringLiteral("<?xml version=\"1.0\"?>\n") + padding +
             QStringLiteral("<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>"),
         false, true},
        {"UTF-16 file",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"), true,
         true},
        {"in CDATA", QStringLiteral("<a><![CDATA[<!DOCTYPE html><html><body/></html>]]></a>"), false, false},
        {"in a comment before the root", QStringLiteral("<!-- <!DOCTYPE a> --><a/>"), false, false},
        {"in a comment inside", QStringLiteral("<a><!--<!DOCTYPE a>--><b>1</b></a>"), false, false},
        {"in an instruction", QStringLiteral("<a><?pi <!DOCTYPE a>?></a>"), false, false},
        {"in a value", QStringLiteral("<a x=\"&lt;!DOCTYPE a&gt;\">&lt;!DOCTYPE a&gt;</a>"), false, false},
        {"UTF-16 file, in CDATA",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a><![CDATA[<!DOCTYPE a>]]></a>"), true, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("d.xml"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (c.utf16) {
            // The file gets a byte order mark and two bytes per character here, so a search for
            // the ASCII bytes of the declaration would find nothing.
            QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
            f.write(encoder.encode(c.text));
        } else {
            f.write(c.text.toUtf8());
        }
        f.close();
        TRyXML x;
        TRyXMLClass k;
        // The same case goes through both classes, from file and from text. The lambdas capture by
        // reference and are used up within this pass.
        const std::function<void()> loads[] = {
            [&] { x.LoadFromFile(path); },
            [&] { k.LoadFromFile(path); },
            [&] { x.LoadFromText(c.text); },
            [&] { k.LoadFromText(c.text); },
        };
        for (const auto& load : loads) {
            if (c.refused)
                EXPECT_THROW(load(), EXMLDocError);
            else
                EXPECT_NO_THROW(load());
        }
        // The load from text comes last for x, so its state shows the outcome: a root if accepted,
        // none if refused.
        EXPECT_EQ(x.NodeExists({}), !c.refused);
    }
    // The CDATA section's page is the value.
    TRyXMLClass k;
    // Index 4 is the case "in CDATA"; a row inserted above it in the table would shift it.
    k.LoadFromText(cases[4].text);
    EXPECT_EQ(k.RootNode()->NodeValue, QStringLiteral("<!DOCTYPE html><html><body/></html>"));
}

// Nodes added by hand take only names that loading would take, and keep their kind's rules: an element or an
// attribute with any other name (or prefix) would be written as markup of its own.
TEST(RyXMLClass, AddedNodesTakeOnlyXmlNames) {
    const QString refused[] = {
        QStringLiteral("x/><y"), QStringLiteral("a b"),  QStringLiteral(""),    QStringLiteral("1a"),
        QStringLiteral("a>"),    QStringLiteral("a\"b"), QStringLiteral("a=b"), QString(QChar(0)),
    };
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        TRyXMLClass c;
        c.NewXML(QStringLiteral("r"));
        TRyXMLNode* root = c.RootNode();
        // Taken before the attempts, so the comparison at the end of the pass proves that none of
        // them left a trace.
        const QString before = c.XMLText();
        EXPECT_THROW(root->AddChild(name, QStringLiteral("v"), QString(), ntElement), EXMLDocError);
        EXPECT_THROW(root->AddChild1(name, QStringLiteral("v")), EXMLDocError);
        // With CDATA on, the name is still written as a tag around the section, so it has to pass
        // the same check.
        c.SetCData(true);
        EXPECT_THROW(root->AddChild1(name, QStringLiteral("v")), EXMLDocError);
        c.SetCData(false);
        EXPECT_THROW(root->AddAttributes(name, QStringLiteral("v")), EXMLDocError);
        // For an instruction the name is its target and becomes markup as well.
        EXPECT_THROW(root->AddChild(name, QStringLiteral("v"), QString(), ntProcessingInstr), EXMLDocError);
        EXPECT_TRUE(root->ChildNodes.empty());
        EXPECT_TRUE(root->Attributes.empty());
        EXPECT_EQ(c.XMLText(), before);
    }
    for (const QString& prefix : {QStringLiteral("x/><y"), QStringLiteral("p q"), QStringLiteral("a>")}) {
        SCOPED_TRACE(prefix.toStdString());
        TRyXMLClass c;
        c.NewXML(QStringLiteral("r"));
        EXPECT_THROW(c.RootNode()->AddChild(QStringLiteral("a"), QStringLiteral("v"), prefix, ntElement), EXMLDocError);
        // AddChild1 has no prefix argument and uses the one set on the document, so a bad prefix
        // can come in by this way too and is caught when the child is added.
        c.SetPrefix(prefix);
        EXPECT_THROW(c.RootNode()->AddChild1(QStringLiteral("a"), QStringLiteral("v")), EXMLDocError);
        EXPECT_TRUE(c.RootNode()->ChildNodes.empty());
    }

    // A name changed after adding is refused when written.
    TRyXMLClass c;
    c.NewXML(QStringLiteral("r"));
    TRyXMLNode* a = c.RootNode()->AddChild1(QStringLiteral("a"), QStringLiteral("1"));
    // NodeName and NodePrefix are open fields that can be changed after the check made on adding,
    // so the writer has to check again.
    a->NodeName = QStringLiteral("a/><b");
    EXPECT_THROW(c.XMLText(), EXMLDocError);
    // Puts the good name back, so the next error can come from the attribute's prefix alone.
    a->NodeName = QStringLiteral("a");
    a->AddAttributes(QStringLiteral("k"), QStringLiteral("1"))->NodePrefix = QStringLiteral("p q");
    EXPECT_THROW(c.XMLText(), EXMLDocError);

    // What loading takes is taken; the nodes that carry no name keep theirs out of the text.
    TRyXMLClass ok;
    ok.NewXML(QStringLiteral("r"));
    TRyXMLNode* root = ok.RootNode();
    root->AddChild(QStringLiteral("Ürün"), QStringLiteral("1"), QStringLiteral("p"), ntElement)
        ->AddAttributes(QStringLiteral("_a.b-1"), QStringLiteral("2"));
    // Text, comment and CDATA nodes take names that start with # although these are no XML names:
    // nothing of the name is written for them. An instruction's name is written and must be valid.
    root->AddChild(QStringLiteral("#text"), QStringLiteral("t"), QString(), ntText);
    root->AddChild(QStringLiteral("#comment"), QStringLiteral("c"), QString(), ntComment);
    root->AddChild(QStringLiteral("işlem"), QStringLiteral("veri"), QString(), ntProcessingInstr);
    root->AddChild(QStringLiteral("#cdata-section"), QStringLiteral("<x>"), QString(), ntCData);
    // The root now has a text child, so everything inside it stays on one line.
    EXPECT_EQ(ok.XMLText(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r><p:Ürün _a.b-1=\"2\">1"
                                           "</p:Ürün>t<!--c--><?işlem veri?><![CDATA[<x>]]></r>\r\n"));
}

// Comment and instruction texts stay whole: "--" in a comment is split by a blank ("- -", and a blank goes
// after a last "-"), "?>" in an instruction likewise ("? >"); what is read back holds every other character.
TEST(RyXMLClass, CommentsAndInstructionsStayWhole) {
    // The first value ends in two hyphens: they are split by a blank, and another blank keeps the
    // last one from touching the end mark, which gives "- - " before it. A single hyphen inside,
    // as in a-b, is left alone. The literal for "a?" is cut in two because two question marks
    // followed by a greater-than sign form a trigraph in older C++.
    const struct {
        TNodeType type;
        QString value, written, readBack;
    } cases[] = {
        {ntComment, QStringLiteral("a --> <b/> <!--"), QStringLiteral("<!--a - -> <b/> <!- - -->"),
         QStringLiteral("a - -> <b/> <!- - ")},
        {ntComment, QStringLiteral("---"), QStringLiteral("<!--- - - -->"), QStringLiteral("- - - ")},
        {ntComment, QStringLiteral("son-"), QStringLiteral("<!--son- -->"), QStringLiteral("son- ")},
        {ntComment, QStringLiteral("a-b"), QStringLiteral("<!--a-b-->"), QStringLiteral("a-b")},
        {ntProcessingInstr, QStringLiteral("x ?><y/> <?p"), QStringLiteral("<?p x ? ><y/> <?p?>"),
         QStringLiteral("x ? ><y/> <?p")},
        {ntProcessingInstr, QStringLiteral("a?"),
         QStringLiteral("<?p a?"
                        "?>"),
         QStringLiteral("a?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        TRyXMLClass x;
        x.NewXML(QStringLiteral("r"));
        x.RootNode()->AddChild(QStringLiteral("p"), c.value, QString(), c.type);
        // A second element follows so that a comment or instruction that ended too early or too
        // late would show up as a wrong child count or a wrong name.
        x.RootNode()->AddChild1(QStringLiteral("after"), QStringLiteral("1"));
        const QString text = x.XMLText();
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n") + c.written + QStringLiteral("\r\n"))) << text.toStdString();
        TRyXMLClass back;
        ASSERT_NO_THROW(back.LoadFromText(text)) << text.toStdString();
        ASSERT_EQ(back.RootNode()->ChildNodes.size(), 2u);
        EXPECT_EQ(back.RootNode()->GetChildNode(0)->NodeType, c.type);
        EXPECT_EQ(back.RootNode()->GetChildNode(0)->NodeValue, c.readBack);
        EXPECT_EQ(back.RootNode()->GetChildNode(1)->NodeName, QStringLiteral("after"));
    }
}

// The declaration's version and encoding are written only when they are what the declaration may hold: any other
// text would add markup of its own.
TEST(RyXMLClass, DeclarationTakesOnlyAVersionAndAnEncodingName) {
    // The refused rows close the quotes to add markup or another attribute, contain a blank, are
    // empty, or name version 2.0. The rows ending in a line break matter because a pattern that
    // ends in $ would accept them.
    const struct {
        QString version, encoding;
        bool written;
    } cases[] = {
        {QStringLiteral("1.0"), QStringLiteral("UTF-8"), true},
        {QStringLiteral("1.0"), QStringLiteral("windows-1254"), true},
        {QStringLiteral("1.0"), QStringLiteral("ISO-8859-9"), true},
        {QStringLiteral("1.0\"?><x/><?y z=\""), QStringLiteral("UTF-8"), false},
        {QStringLiteral("1.0"), QStringLiteral("UTF-8\"?><!DOCTYPE r [<!ENTITY e \"x\">]><?y z=\""), false},
        {QStringLiteral("1.0\" standalone=\"yes"), QStringLiteral("UTF-8"), false},
        {QStringLiteral("1.0"), QStringLiteral("UTF 8"), false},
        {QStringLiteral("1.0\n"), QStringLiteral("UTF-8"), false},
        {QStringLiteral("1.0"), QStringLiteral("UTF-8\n"), false},
        {QStringLiteral(""), QStringLiteral("UTF-8"), false},
        {QStringLiteral("1.0"), QStringLiteral(""), false},
        {QStringLiteral("2.0"), QStringLiteral("UTF-8"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.version + u'|' + c.encoding).toStdString());
        TRyXMLClass x;
        x.NewXML(QStringLiteral("r"));
        x.RootNode()->AddChild1(QStringLiteral("a"), QStringLiteral("1"));
        // The setters take any text; the check happens when the document is written.
        x.SetVersion(c.version);
        x.SetEncoding(c.encoding);
        if (!c.written) {
            EXPECT_THROW(x.XMLText(), EXMLDocError);
            continue;
        }
        const QString text = x.XMLText();
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("<?xml version=\"%1\" encoding=\"%2\"?>\r\n<r>\r\n").arg(c.version, c.encoding)))
            << text.toStdString();
        TRyXMLClass back;
        ASSERT_NO_THROW(back.LoadFromText(text));
        EXPECT_EQ(back.Encoding(), c.encoding);
        EXPECT_EQ(back.RootNode()->GetChildNode(0)->NodeValue, QStringLiteral("1"));
    }
}

// A file that cannot be read or written is told in Turkish, with the system's reason.
TEST(XmlFiles, FilesThatCannotBeReadOrWrittenAreToldInTurkish) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("yok.xml"));
    // The folder itself does not exist, so the file cannot be created and the save fails with the
    // same reason as the load.
    const QString inMissingFolder = dir.filePath(QStringLiteral("yok/x.xml"));
    const QString notFound = QStringLiteral("Dosya ya da klasör bulunamadı.");
    // Passing both texts in one arg call replaces the markers in a single pass, so a percent sign
    // in the path is not taken for a marker.
    const QString cannotOpen = QStringLiteral("\"%1\" dosyası açılamadı. %2").arg(missing, notFound);
    const QString cannotCreate = QStringLiteral("\"%1\" dosyası oluşturulamadı. %2").arg(inMissingFolder, notFound);
    TRyXML xml;
    // Both objects need a document before the save cases; without one they would raise "No active
    // document" instead of the file error.
    xml.LoadFromText(QStringLiteral("<r/>"));
    TRyXMLClass xmlClass;
    xmlClass.LoadFromText(QStringLiteral("<r/>"));
    const struct {
        const char* what;
        std::function<void()> call;
        QString message;
    } cases[] = {
        {"TRyXML load", [&] { TRyXML().LoadFromFile(missing); }, cannotOpen},
        {"TRyXMLClass load", [&] { TRyXMLClass().LoadFromFile(missing); }, cannotOpen},
        {"XmlForEach", [&] { TUtils::XmlForEach(missing, QStringLiteral("r"), [](const QDomNode&) {}); }, cannotOpen},
        {"TRyXML save", [&] { xml.SaveToFile(inMissingFolder); }, cannotCreate},
        {"TRyXMLClass save", [&] { xmlClass.SaveToFile(inMissingFolder); }, cannotCreate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // A call that returns normally would otherwise skip the catch block and let the case
            // pass unchecked.
            ADD_FAILURE() << "no error";
        } catch (const EXMLDocError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

namespace {
// Returns nothing because ASSERT_TRUE needs a void function; a failure leaves this function but
// not the calling test. The file is closed on return, so the bytes are there when a loader opens
// it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

// What loads can be written: a name whose prefix or local part is no XML name is refused by the loader, from text
// and from a file, and the tree loaded before stays.
TEST(RyXMLClass, NamesThatLoadAreNamesThatWrite) {
    // Each name has a colon and one half that cannot stand as a name: in a:-b the hyphen is fine
    // in the middle of the whole name but not at the start of the local part.
    const QString refused[] = {
        QString::fromUtf16(u"<Fatura xml\uFFFDs:0b\uFFFD\uFFFDc=\"urn:c\">1</Fatura>"),
        QStringLiteral("<r a:-b=\"1\"/>"),
        QStringLiteral("<a:0b/>"),
        QStringLiteral("<r><a:.b>1</a:.b></r>"),
        QString::fromUtf16(u"<r><p:\u00B7x/></r>"),
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bad.xml"));
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        TRyXMLClass c;
        // Gives the object a tree that must outlive both failed loads below. TRyXML behaves
        // differently here and loses its root.
        c.LoadFromText(QStringLiteral("<Eski><A>1</A></Eski>"));
        EXPECT_THROW(c.LoadFromText(text), EXMLDocError);
        WriteBytes(path, text.toUtf8());
        EXPECT_THROW(c.LoadFromFile(path), EXMLDocError);
        EXPECT_EQ(c.RootNode()->NodeName, QStringLiteral("Eski"));
        const TRyXMLNode* a = c.RootNode()->FindNode(QStringLiteral("A"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->NodeValue, QStringLiteral("1"));
    }
}

// A loaded file keeps the order of its attributes, in its declared encoding too: GetAttribute, Index and the text
// written follow the file.
TEST(RyXMLClass, AttributesKeepTheFilesOrder) {
    QStringList names;
    // The letters run backwards and the numbers jump: z0, y7, x14, w21, v4 and so on. The names
    // are distinct and in no sorted order, so a reader that sorts or hashes attributes would be
    // caught.
    for (int i = 0; i < 24; ++i)
        names << QStringLiteral("%1%2").arg(QChar(u'z' - i % 26)).arg((i * 7) % 24);
    QString attributes;
    // The ü makes the bytes differ between the two encodings tested below.
    for (const QString& name : names)
        attributes += QStringLiteral(" %1=\"ü%1\"").arg(name);
    const QString body = QStringLiteral("<Kök%1><Alt%1/></Kök>").arg(attributes);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* what;
        QByteArray bytes;
    } files[] = {
        {"UTF-8", (Declared("UTF-8") + body).toUtf8()},
        {"ISO-8859-1", (Declared("ISO-8859-1") + body).toLatin1()},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        const QString path = dir.filePath(QStringLiteral("sira.xml"));
        WriteBytes(path, f.bytes);
        TRyXMLClass c;
        c.LoadFromFile(path);
        // Both the root and its empty child carry the full list, so the order is checked on more
        // than one element.
        for (const TRyXMLNode* node : {c.RootNode(), c.RootNode()->FindNode(QStringLiteral("Alt"))}) {
            ASSERT_NE(node, nullptr);
            QStringList read;
            for (int i = 0; i < int(node->Attributes.size()); ++i) {
                EXPECT_EQ(node->GetAttribute(i)->Index, i);
                read << node->GetAttribute(i)->NodeName;
            }
            EXPECT_EQ(read, names) << node->NodeName.toStdString();
            EXPECT_EQ(node->GetAttribute(0)->NodeValue, QString(QStringLiteral("ü") + names[0]));
        }
        EXPECT_TRUE(c.XMLText().contains(QStringLiteral("<Kök%1>\r\n<Alt%1/>\r\n").arg(attributes)));
        // The loaded document is written back as the file was.
        const QString copy = dir.filePath(QStringLiteral("kopya.xml"));
        c.SaveToFile(copy);
        // XMLText puts the child on a line of its own, but the saved copy has no such breaks:
        // SaveToFile writes the loaded document and not the layout of XMLText.
        EXPECT_EQ(FileBytes(copy), f.bytes);
    }
}

// A node with a value and children is written as mixed content: the value is text before the children, on the
// element's line, and the text loads back as the value, with the same elements.
TEST(RyXMLClass, AValueBesideChildrenIsWrittenAsMixedContent) {
    TRyXMLClass c;
    c.NewXML(QStringLiteral("Kok"));
    TRyXMLNode* n = c.RootNode()->AddChild1(QStringLiteral("A"), QStringLiteral("1 & 2"));
    n->AddChild1(QStringLiteral("B"), QStringLiteral("2"));
    const QString text = c.XMLText();
    // The value moves A onto one line, since a line break beside it would change the text; the
    // outer element is still spread over lines.
    EXPECT_EQ(text, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Kok>\r\n<A>1 &amp; 2<B>2</B></A>\r\n"
                                   "</Kok>\r\n"));
    TRyXMLClass back;
    ASSERT_NO_THROW(back.LoadFromText(text));
    const TRyXMLNode* a = back.RootNode()->FindNode(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->NodeValue, QStringLiteral("1 & 2"));
    QStringList content;
    for (const TRyXMLNode* k : a->ChildNodes)
        content << QStringLiteral("%1:%2=%3").arg(int(k->NodeType)).arg(k->NodeName, k->NodeValue);
    // B is the sole child: the text that became the value is not listed a second time as a text
    // node. The leading 1 is the number of the node's kind.
    EXPECT_EQ(content, QStringList({"1:B=2"}));
}

// A node freed while its tree lives (as a script's Free does) is taken out of its parent's list first, the root out
// of its document, which then has an empty root as after Clear: nothing points at freed memory. In a child process,
// so that a crash fails only this case.
TEST(RyXMLClass, AFreedNodeLeavesItsParentAndTheDocument) {
    // The child process returns its findings as one text joined by bars, which the parent compares
    // after checking that the process ended well.
    const ForkedResult r = RunForked([] {
        TRyXMLClass c;
        c.LoadFromText(QStringLiteral("<R a=\"1\" b=\"2\" c=\"3\"><A/><B><X/></B><C><D/></C></R>"));
        TRyXMLNode* root = c.RootNode();
        // Deleting a child shifts those after it: C moves from index 2 to 1, and among the
        // attributes b moves from 1 to 0.
        delete root->FindNode(QStringLiteral("B"));
        delete root->FindNodeAttributes(QStringLiteral("a"));
        QStringList out;
        for (const TRyXMLNode* k : root->ChildNodes)
            out << QStringLiteral("%1@%2").arg(k->NodeName).arg(k->Index);
        for (const TRyXMLNode* k : root->Attributes)
            out << QStringLiteral("%1@%2").arg(k->NodeName).arg(k->Index);
        out << c.XMLText();
        TRyXMLNode* d = root->FindNodeAll(QStringLiteral("D"));
        // D goes with its parent, so the pointer d must not be used after this line.
        delete d->ParentNode(); // C, with D
        out << c.XMLText();
        // The document replaces a deleted root by an empty one that has RootNode set, so
        // RootNode() still returns a usable pointer.
        delete c.RootNode();
        out << QString::number(c.RootNode() != nullptr && c.RootNode()->RootNode && c.RootNode()->ChildNodes.empty());
        // Clear and NewXML must also work right after the root was deleted, without freeing it a
        // second time.
        c.Clear();
        c.NewXML(QStringLiteral("Yeni"));
        c.RootNode()->AddChild1(QStringLiteral("E"), QStringLiteral("5"));
        out << c.XMLText();
        // The document's destructor runs at the end of this function with its root already
        // deleted, which must not crash either.
        delete c.RootNode(); // then the document itself goes
        return out.join(QLatin1Char('|'));
    });
    ASSERT_TRUE(r.ok()) << r.failure().toStdString();
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    EXPECT_EQ(r.output, QStringList({"A@0", "C@1", "b@0", "c@1",
                                     declaration + "<R b=\"2\" c=\"3\">\r\n<A/>\r\n<C>\r\n<D/>\r\n</C>\r\n</R>\r\n",
                                     declaration + "<R b=\"2\" c=\"3\">\r\n<A/>\r\n</R>\r\n", "1",
                                     declaration + "<Yeni>\r\n<E>5</E>\r\n</Yeni>\r\n"})
                            .join(QLatin1Char('|')));
}

namespace {
// A node and everything below it, texts as they are.
QString Tree(const TRyXMLNode* n) {
    QString s = QStringLiteral("%1:%2=[%3]").arg(int(n->NodeType)).arg(n->NodeName, n->NodeValue);
    for (const TRyXMLNode* a : n->Attributes)
        s += QStringLiteral(" @%1=[%2]").arg(a->NodeName, a->NodeValue);
    s += u'{';
    for (const TRyXMLNode* c : n->ChildNodes)
        s += Tree(c) + u',';
    return s + u'}';
}
} // namespace

// Text among elements keeps its place and its characters: loaded and written five times, a document is written the
// same after the first time, and its tree is the one first loaded. A value beside children is the text before them,
// and loads back as the value.
TEST(RyXMLClass, MixedContentLoadsBackTheSameEveryTime) {
    // The text before the first child becomes the root's value, and later texts become text nodes.
    // If a CDATA section comes first, the value is empty and the section stays a child. The last
    // row holds carriage returns given as references: an XML reader turns a raw one into a line
    // feed, so the writer has to use references again.
    const struct {
        const char* text;
        const char* rootValue;
        QStringList texts; // the texts among the root's children, in order
    } cases[] = {
        {"<R>head<A>1</A>mid<B/>tail</R>", "head", {"mid", "tail"}},
        {"<R>  baş <A>1</A>\n orta\t<B k=\"v\"><C>2</C></B>son  </R>", "  baş ", {"\n orta\t", "son  "}},
        {"<R><A>x<b>kalın</b> y</A><Q>1</Q></R>", "", {}},
        {"<R><![CDATA[a<b]]>t &amp; u<!--c--><Y/></R>", "", {"t & u"}},
        {"<R k=\"x&#10;y&#9;z&#13;w\">a&#13;b<A/>c&#13;&#10;d</R>", "a\rb", {"c\r\nd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TRyXMLClass x;
        x.LoadFromText(QString::fromUtf8(c.text));
        const QString first = Tree(x.RootNode());
        EXPECT_EQ(x.RootNode()->NodeValue, QString::fromUtf8(c.rootValue));
        QStringList texts;
        for (const TRyXMLNode* k : x.RootNode()->ChildNodes)
            if (k->NodeType == ntText) texts << k->NodeValue;
        EXPECT_EQ(texts, c.texts);
        // The first output is the yardstick for all five rounds.
        const QString written = x.XMLText();
        for (int round = 1; round <= 5; ++round) {
            SCOPED_TRACE(round);
            // Each round loads what the round before it wrote, so blanks or line breaks added by
            // the writer would pile up and change the tree. Breaks laid out between elements must
            // not come back as text.
            ASSERT_NO_THROW(x.LoadFromText(x.XMLText()));
            EXPECT_EQ(Tree(x.RootNode()), first);
            EXPECT_EQ(x.XMLText(), written);
        }
    }

    // A value given beside children comes back as the value; the children stay as they were.
    TRyXMLClass built;
    built.NewXML(QStringLiteral("Kok"));
    // The blanks around the value must survive, so it cannot be trimmed on writing or on loading.
    TRyXMLNode* a = built.RootNode()->AddChild1(QStringLiteral("A"), QStringLiteral(" 1 & 2 "));
    a->AddChild1(QStringLiteral("B"), QStringLiteral("2"));
    a->AddChild1(QStringLiteral("C"), QString())->AddChild1(QStringLiteral("D"), QStringLiteral("3"));
    TRyXMLClass back;
    back.LoadFromText(built.XMLText());
    // The tree built by hand and the one read back are equal, including C, which has a child but
    // no value.
    EXPECT_EQ(Tree(back.RootNode()), Tree(built.RootNode()));
    EXPECT_EQ(back.RootNode()->FindNode(QStringLiteral("A"))->NodeValue, QStringLiteral(" 1 & 2 "));
    EXPECT_EQ(back.XMLText(), built.XMLText());
}

namespace {
// A document loaded from `good`, then not loaded from `file`, saved to `file`.
template <class Document> void SaveAfterAFailedLoad(const QString& good, const QString& file) {
    Document x;
    x.LoadFromFile(good);
    // The earlier success with the good file must not count: after this failure there is no
    // document to save, even if the tree class still shows its old nodes.
    EXPECT_THROW(x.LoadFromFile(file), EXMLDocError);
    x.SaveToFile(file);
}
} // namespace

// Saving a document that is not there (never loaded, or its last load failed) raises the library's error and
// leaves the file as it was; it never empties the user's file.
TEST(XmlSave, NoDocumentIsSavedAndTheFileStays) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fatura.xml"));
    // An unfinished document: it makes the load fail, and it is also the content that must still
    // be there afterwards.
    const QByteArray cutShort = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Fatura>\r\n<ID>5</ID>\r\n<Tut";
    const QString good = dir.filePath(QStringLiteral("iyi.xml"));
    WriteBytes(good, "<Belge><A>1</A></Belge>");
    const struct {
        const char* what;
        std::function<void()> save;
    } cases[] = {
        {"TRyXML never loaded", [&] { TRyXML().SaveToFile(file); }},
        {"TRyXML after a failed load", [&] { SaveAfterAFailedLoad<TRyXML>(good, file); }},
        {"TRyXML after a failed text",
         [&] {
             TRyXML x;
             // The object had a document from NewXML, and the failed text takes it away.
             x.NewXML(QStringLiteral("Belge"));
             EXPECT_THROW(x.LoadFromText(QStringLiteral("<a><b></a>")), EXMLDocError);
             x.SaveToFile(file);
         }},
        {"TRyXMLClass never loaded", [&] { TRyXMLClass().SaveToFile(file); }},
        {"TRyXMLClass after a failed load", [&] { SaveAfterAFailedLoad<TRyXMLClass>(good, file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh for each case, so damage done by one save cannot make the next case fail
        // or pass.
        WriteBytes(file, cutShort);
        try {
            c.save();
            ADD_FAILURE() << "saved";
        } catch (const EXMLDocError& e) {
            // The exact message tells this refusal apart from an error about opening or creating
            // the file.
            EXPECT_EQ(e.Message(), QStringLiteral("No active document"));
        }
        EXPECT_EQ(FileBytes(file), cutShort);
    }
    // Nor is a file made.
    const QString none = dir.filePath(QStringLiteral("yeni.xml"));
    // The check comes before the file is opened, since opening it for writing would already have
    // created it.
    EXPECT_THROW(TRyXML().SaveToFile(none), EXMLDocError);
    EXPECT_FALSE(QFile::exists(none));
}

// A file name as the family writes it, with "\" between folders or on a drive, names the file in its folder for both
// XML classes, to save and to load, and for the walk over a file's nodes; nothing is written under a name holding a
// "\".
TEST(XmlFiles, FamilyPathsNameTheFileInItsFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Belgeler/Faturalar")));
    // Maps drive C to the temporary folder for the length of this test.
    ScopedEnv drives("MIRLET_DRIVES", QStringLiteral("C=") + dir.path());
    const QString written = dir.filePath(QStringLiteral("Belgeler/Faturalar/f.xml"));
    // The first path mixes both kinds of separator. The second also differs in case from the
    // folders made above, so the existing folders have to be found without regard to case.
    const struct {
        const char* what;
        QString path;
    } paths[] = {
        {"folders after \\", dir.path() + QStringLiteral("/Belgeler\\Faturalar\\f.xml")},
        {"drive path", QStringLiteral("C:\\belgeler\\FATURALAR\\f.xml")},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.what);
        // Starting without the file proves that the save of this pass made it.
        QFile::remove(written);
        TRyXML xml;
        xml.NewXML(QStringLiteral("Fatura"));
        xml.AddNode({}, QStringLiteral("ID"), QStringLiteral("5"));
        xml.SaveToFile(p.path);
        EXPECT_TRUE(QFile::exists(written));
        TRyXML again;
        again.LoadFromFile(p.path);
        EXPECT_EQ(again.GetValue({}, QStringLiteral("ID")), QStringLiteral("5"));
        TRyXMLClass tree;
        tree.LoadFromFile(p.path);
        EXPECT_EQ(tree.RootNode()->FindNode(QStringLiteral("ID"))->NodeValue, QStringLiteral("5"));
        QStringList ids;
        // Here the path is a single text with backslashes and begins with the root's name, while
        // the path lists of TRyXML begin below the root.
        EXPECT_TRUE(TUtils::XmlForEach(p.path, QStringLiteral("Fatura\\ID"),
                                       [&](const QDomNode& n) { ids << n.toElement().text(); }));
        EXPECT_EQ(ids, QStringList{QStringLiteral("5")});
        // Removed again, so the next check speaks for the tree class and not for the file saved
        // before.
        QFile::remove(written);
        tree.SaveToFile(p.path);
        EXPECT_TRUE(QFile::exists(written));
        // Where a backslash is an ordinary character in file names, an unconverted path would
        // leave a file with such a name in this folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("\\")), QStringList());
    }
}
