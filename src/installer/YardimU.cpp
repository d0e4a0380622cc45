/*
 * Builds a modal-style help window entirely in its constructor: a header on top, a strip with one
 * button at the bottom, and a read-only memo filling the rest with the Turkish text. The English
 * text goes into a second, hidden memo. The constructor then hooks the create and show handlers,
 * which call back into the main form for translation and for the caption. That form is held by
 * reference, so it must outlive this one.
 */
#include "installer/YardimU.h"

#include "controls/RYFormHeader.h"
#include "installer/AnaFormArayuz.h"
#include "installer/KurulumFormlari.h"
#include "platform/vcl/ExtCtrls.h"

namespace installer {

namespace {

// One UTF-16 literal joined from adjacent pieces: the compiler puts nothing between them, so the
// space before a closing quote keeps two words apart, and the \n pairs make the blank lines
// between paragraphs.
const char16_t YardimTR[] =
    u"Mirlet programları Firebird veya Microsoft SQL Server veritabanı ile çalışır. Hangisini kullanacağınıza "
    u"kuruluma başlamadan önce karar veriniz.\n"
    u"\n"
    u"Firebird için ayrıca bir şey yapmanız gerekmez: Firebird veritabanı sunucusu programlarla birlikte "
    u"otomatik olarak kurulur.\n"
    u"\n"
    u"Microsoft SQL Server kullanacaksanız SQL Server'ı kendiniz indirip kurmalısınız. Ücretsiz sürümü "
    u"(Express) veritabanı büyüklüğünü ve işlemci kullanımını sınırlar.\n"
    u"\n"
    u"Kurulum programı üç şekilde çalışır:\n"
    u"- Sunucu: verilerin tutulacağı, diğer bilgisayarların bağlanacağı bilgisayar.\n"
    u"- İstemci: sunucuya bağlanarak çalışacak bilgisayar.\n"
    u"- Sunucu - İstemci: tek başına çalışan bilgisayar; hem sunucu hem istemci olur.\n"
    u"\n"
    u"Sunucu kurulumunda Kontrol Paneli programı ve kullanacağınız programlar kurulur.\n"
    u"\n"
    u"İstemci kurulumunda yalnızca o bilgisayarda çalışacak programlar kurulur. Programlar ve güncellemeleri "
    u"Kontrol Paneli programının çalıştığı sunucudan alınır; bu nedenle Kontrol Paneli sunucusunun IP adresi "
    u"ve Kontrol Paneli'nde ayarlanan güncelleme portu (\"Update Port\") sorulur.\n"
    u"\n"
    u"İstemcide güncellenmesi gereken programlar sunucudan güncellenebileceklerini bildirir. Sunucuda "
    u"güncellenen bir program, istemcide açıldığında kendini günceller.";

// The same paragraphs in the same order as YardimTR. Nothing in the code ties the two together, so
// a change to one has to be carried into the other by hand.
const char16_t YardimEN[] =
    u"Mirlet programs work with a Firebird or a Microsoft SQL Server database. Decide which one you will use "
    u"before you start the installation.\n"
    u"\n"
    u"Firebird needs nothing more: the Firebird database server is installed automatically with the "
    u"programs.\n"
    u"\n"
    u"If you use Microsoft SQL Server, download and install SQL Server yourself. Its free edition (Express) "
    u"limits the size of the database and the use of processors.\n"
    u"\n"
    u"The installer works in three ways:\n"
    u"- Server: the computer that keeps the data and that the other computers connect to.\n"
    u"- Client: a computer that works by connecting to the server.\n"
    u"- Server - Client: a single workstation that is server and client at once.\n"
    u"\n"
    u"A server installation installs the Control Panel program and the programs you will use.\n"
    u"\n"
    u"A client installation installs only the programs that run on that computer. The programs and their "
    u"updates come from the server where the Control Panel program runs, so the installer asks for the "
    u"Control Panel server's IP address and the update port set in the Control Panel (\"Update Port\").\n"
    u"\n"
    u"On a client, programs that need an update say that they can be updated from the server. A program "
    u"updated on the server updates itself on the client when it is opened.";

} // namespace

TYardimF::TYardimF(TAnaFormArayuz& AAnaForm, vcl::TComponent* AOwner) : vcl::TForm(AOwner), FAnaForm(AAnaForm) {
    FormAyarla(this, QStringLiteral("YardimF"), 560, 470);

    RYFormHeader1 = FormBasligi(this, QStringLiteral("Kurulum Hakkında Önemli Bilgiler"), 44);

    // Added before the memo and aligned to the bottom, so the memo's alClient gets what the header
    // and this strip leave over.
    PanelAlt = new vcl::TPanel(this, this);
    PanelAlt->SetName(QStringLiteral("PanelAlt"));
    PanelAlt->SetAlign(vcl::alBottom);
    PanelAlt->SetHeight(46);
    PanelAlt->SetBevelOuter(vcl::bvNone);
    // The form owns the button but the panel is its parent, so its bounds count from the panel's
    // corner: 8 above, 30 high and 8 below make up the panel's 46.
    ButtonOK = new vcl::TButton(this, PanelAlt);
    ButtonOK->SetName(QStringLiteral("ButtonOK"));
    ButtonOK->SetCaption(QStringLiteral("Tamam"));
    ButtonOK->SetBounds(460, 8, 90, 30);
    ButtonOK->SetCancel(true);
    ButtonOK->OnClick = [this](QObject* Sender) { ButtonOKClick(Sender); };

    Memo1 = new vcl::TMemo(this, this);
    Memo1->SetName(QStringLiteral("Memo1"));
    Memo1->SetAlign(vcl::alClient);
    Memo1->SetReadOnly(true);
    Memo1->SetText(QString::fromUtf16(YardimTR));
    MemoEN = new vcl::TMemo(this, this);
    MemoEN->SetName(QStringLiteral("MemoEN"));
    MemoEN->SetVisible(false);
    MemoEN->SetText(QString::fromUtf16(YardimEN));

    // Both handlers are set, and all controls made, before FinishCreate ends the construction; a
    // control added after that call would come too late for anything it sets off.
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    FinishCreate();
}

TYardimF::~TYardimF() = default;

// Hands the whole form to the main form's FormCevir, which needs the controls to be there already.
void TYardimF::FormCreate(QObject*) {
    FAnaForm.FormCevir(this);
}

// The caption is read at each showing and not once at creation, so a main window caption changed
// in between is picked up.
void TYardimF::FormShow(QObject*) {
    SetCaption(FAnaForm.Caption());
}

void TYardimF::ButtonOKClick(QObject*) {
    Close();
}

} // namespace installer
