/*
 * Collects the lines that scripts log in an in-memory table and shows them in a grid, with the
 * selected line's message in a memo below. A script's AddLogScr goes through Open, which makes the
 * window when there is none, and then appends a row; the table's AfterInsert handler adds time and
 * number, and a field link passes the current row's message to the memo. The window pointer is
 * shared by the whole process and cleared when the window is destroyed, so the next logged line
 * starts a new window with an empty table.
 */
#include "scripting/F_LogScrU.h"

#include "controls/RySplitter.h"
#include "controls/sBitBtnRY.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "platform/db/Column.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldDataLink.h"
#include "platform/db/Fields.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "scripting/RyPascalScriptU.h"

using namespace data;

namespace scripting {

namespace {

// A QPointer turns null by itself when its object dies, so Open and Instance do not hand out a
// dangling window.
QPointer<TF_LogScrF>& openWindow() {
    static QPointer<TF_LogScrF> window;
    return window;
}

template <class F> F* addField(db::TMemoryData* ds, const char* name) {
    auto* f = new F(ds);
    f->SetFieldName(QString::fromLatin1(name));
    f->SetDataSet(ds);
    return f;
}

} // namespace

TF_LogScrF::TF_LogScrF(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetCaption(QStringLiteral("Script Log"));
    SetPosition(vcl::poScreenCenter);
    SetColor(Qt::white);
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    SetFont(font);

    Log_M = new db::TMemoryData(this);
    Log_MBLKODU = addField<db::TLargeintField>(Log_M, "BLKODU");
    Log_MLOG_TYPE = addField<db::TStringField>(Log_M, "LOG_TYPE");
    Log_MLOG_TYPE->SetSize(500);
    Log_MLOG_TIME = addField<db::TTimeField>(Log_M, "LOG_TIME");
    Log_MLOG_MSG = addField<db::TMemoField>(Log_M, "LOG_MSG");
    Log_M->AfterInsert = [this](db::TDataSet* ds) { Log_MAfterInsert(ds); };
    Log_S = new db::TDataSource(this);
    Log_S->SetDataSet(Log_M);

    sPanel1 = new vcl::TPanel(this, this);
    sPanel1->SetAlign(vcl::alClient);
    // bottom-aligned controls stack upwards in creation order
    BtnCRSTFYT = new controls::TsBitBtnRY(this, sPanel1);
    BtnCRSTFYT->SetAlign(vcl::alBottom);
    BtnCRSTFYT->SetHeight(45);
    BtnCRSTFYT->SetCaption(QStringLiteral("Temizle"));
    BtnCRSTFYT->setCursor(Qt::PointingHandCursor);
    BtnCRSTFYT->OnClick = [this](QObject* sender) { BtnCRSTFYTClick(sender); };
    sGroupBox1 = new vcl::TGroupBox(this, sPanel1);
    sGroupBox1->SetAlign(vcl::alBottom);
    sGroupBox1->SetHeight(192);
    sGroupBox1->SetCaption(QStringLiteral("Log Mesajı"));
    sDBMemo1 = new vcl::TMemo(this, sGroupBox1);
    sDBMemo1->SetAlign(vcl::alClient);
    sDBMemo1->SetReadOnly(true);
    sDBMemo1->SetWordWrap(false);
    sDBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sDBMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMessageLink = std::make_unique<db::TFieldDataLink>(this);
    FMessageLink->SetReadOnly(true);
    // The handler writes to sDBMemo1, so the memo is made first; it is set before the data source,
    // so that a notification sent while attaching already reaches the memo.
    FMessageLink->OnDataChange = [this] { ShowMessageOfCurrentLine(); };
    FMessageLink->SetFieldName(QStringLiteral("LOG_MSG"));
    FMessageLink->SetDataSource(Log_S);
    RySplitter1 = new controls::TRySplitter(this, sPanel1);
    RySplitter1->SetAlign(vcl::alBottom);
    RySplitter1->SetHeight(7);
    RYRXDBGrid1 = new TRYRXDBGrid(this, sPanel1);
    RYRXDBGrid1->SetAlign(vcl::alClient);
    struct {
        const char* field;
        const char* title;
        int width;
        bool readOnly;
    } const columns[] = {{"BLKODU", "Sıra No", 64, false},
                         {"LOG_TIME", "Loglama Zamanı", 139, true},
                         {"LOG_TYPE", "Log Türü", 398, true}};
    for (const auto& c : columns) {
        db::TColumn* column = RYRXDBGrid1->Columns().Add();
        column->SetFieldName(QString::fromLatin1(c.field));
        column->Title().SetCaption(QString::fromUtf8(c.title));
        column->SetWidth(c.width);
        column->SetReadOnly(c.readOnly);
    }
    RYRXDBGrid1->Columns()[0]->SetAlignment(vcl::taLeftJustify);
    RYRXDBGrid1->SetAutoSizeRows(false);
    RYRXDBGrid1->SetRowsHeight(17);
    RYRXDBGrid1->SetTitleRowHeight(17);
    RYRXDBGrid1->SetDataSource(Log_S);

    SetClientWidth(709);
    SetClientHeight(545);
    // The handlers are in place before FinishCreate, the last step, so whatever it sets off finds
    // the finished form.
    OnCreate = [this](QObject* sender) { FormCreate(sender); };
    OnClose = [this](QObject* sender, vcl::TCloseAction& action) { FormClose(sender, action); };
    FinishCreate();
}

TF_LogScrF::~TF_LogScrF() {
    FMessageLink->OnDataChange = nullptr; // the memo goes before the data source
    FMessageLink->SetDataSource(nullptr);
    FormDestroy(this);
    Destroying();
}

TF_LogScrF* TF_LogScrF::Instance() {
    return openWindow().data();
}

TF_LogScrF* TF_LogScrF::Open() {
    if (!openWindow()) {
        // The pointer is stored before show(), so a line logged while the window appears finds
        // this window instead of making a second one.
        openWindow() = new TF_LogScrF(nullptr);
        openWindow()->show();
    }
    return openWindow().data();
}

void TF_LogScrF::FormCreate(QObject*) {
    Log_M->Open();
    if (general::TRyGenelCmp* genel = general::DefaultGenelCmp()) {
        RYRXDBGrid1->SetRyGenel1(genel);
        genel->ControlDilYukle(this);
    }
}

void TF_LogScrF::FormClose(QObject*, vcl::TCloseAction& Action) {
    // Closing frees the window, and the logged lines go with it, instead of hiding it.
    Action = vcl::caFree;
}

void TF_LogScrF::FormDestroy(QObject*) {
    // A window made without Open must not clear the pointer to the shared one.
    if (openWindow() == this) openWindow() = nullptr;
}

void TF_LogScrF::BtnCRSTFYTClick(QObject*) {
    Log_M->EmptyTable();
}

void TF_LogScrF::Log_MAfterInsert(db::TDataSet*) {
    // Runs inside Append(), while the row is still being edited, so both values are stored by the
    // Post() in AddLogScr.
    Log_MLOG_TIME->SetAsDateTime(rtl::Time());
    // With a RecordCount() of 3 the new line gets number 4; after EmptyTable() the numbers start
    // at 1 again.
    Log_MBLKODU->SetAsLargeInt(Log_M->RecordCount() + 1);
}

void TF_LogScrF::AddLogScr(const QString& ALogType, const QString& ALogMsg) {
    const db::TBookmark mark = Log_M->GetBookmark();
    // an empty list has no position to go back to
    const bool onLast = Log_M->IsEmpty() || Log_M->RecordCount() == Log_M->RecNo();
    auto restore = [&] {
        if (onLast)
            Log_M->Last();
        else
            Log_M->GotoBookmark(mark);
    };
    try {
        Log_M->Append();
        Log_MLOG_TYPE->SetAsString(ALogType);
        Log_MLOG_MSG->SetAsString(ALogMsg);
        Log_M->Post();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TF_LogScrF::ShowMessageOfCurrentLine() {
    const db::TField* field = FMessageLink->Field();
    // Without a bound field or without rows the memo is emptied, so that no message outlasts its
    // line.
    sDBMemo1->SetText(field && !field->DataSet()->IsEmpty() ? field->AsString() : QString());
}

void TRyPascalScript::AddLogScr(const QString& ALogType, const QString& ALogMsg) {
    TF_LogScrF::Open()->AddLogScr(ALogType, ALogMsg);
}

} // namespace scripting
