#pragma once
// TF_LogScrF: the process's script log window. The first line a script logs opens it; it lists the lines in the
// family's data grid with the selected line's message below, until the user closes it.

#include "platform/vcl/Forms.h"

#include <QPointer>
#include <memory>

namespace data {
class TRYRXDBGrid;
} // namespace data

namespace db {
class TDataSet;
class TFieldDataLink;
class TMemoryData;
class TDataSource;
class TLargeintField;
class TStringField;
class TTimeField;
class TMemoField;
} // namespace db

namespace vcl {
class TPanel;
class TGroupBox;
class TMemo;
} // namespace vcl

namespace controls {
class TRySplitter;
class TsBitBtnRY;
} // namespace controls

namespace scripting {

class TF_LogScrF : public vcl::TForm {
    Q_OBJECT
public:
    explicit TF_LogScrF(vcl::TComponent* AOwner = nullptr);
    ~TF_LogScrF() override;

    // Appends one line; the selection follows it only when it stood on the last line.
    void AddLogScr(const QString& ALogType, const QString& ALogMsg);

    // The open window; nullptr when none.
    static TF_LogScrF* Instance();
    // The open window, opened (not modal) when there is none.
    static TF_LogScrF* Open();

    vcl::TPanel* sPanel1;
    data::TRYRXDBGrid* RYRXDBGrid1;
    controls::TRySplitter* RySplitter1;
    vcl::TGroupBox* sGroupBox1;
    vcl::TMemo* sDBMemo1;
    controls::TsBitBtnRY* BtnCRSTFYT;
    db::TMemoryData* Log_M;
    db::TDataSource* Log_S;
    db::TLargeintField* Log_MBLKODU;
    db::TStringField* Log_MLOG_TYPE;
    db::TTimeField* Log_MLOG_TIME;
    db::TMemoField* Log_MLOG_MSG;

    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, vcl::TCloseAction& Action);
    void FormDestroy(QObject* Sender);
    void BtnCRSTFYTClick(QObject* Sender);
    void Log_MAfterInsert(db::TDataSet* DataSet);

private:
    // Binds sDBMemo1 to LOG_MSG of Log_S.
    std::unique_ptr<db::TFieldDataLink> FMessageLink;
    void ShowMessageOfCurrentLine();
};

} // namespace scripting
