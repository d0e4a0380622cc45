#include "platform/db/DBMemo.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/vcl/Guard.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace db {

TDBMemo::TDBMemo(vcl::TComponent* AOwner, QWidget* parent) : vcl::TMemo(AOwner, parent) {
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnEditingChange = [this] { UpdateReadOnly(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FShowing) FDataLink.Modified();
    });
    UpdateReadOnly();
}

TDBMemo::~TDBMemo() {
    Destroying();
    FDataLink.OnDataChange = nullptr;
    FDataLink.OnEditingChange = nullptr;
    FDataLink.OnUpdateData = nullptr;
}

QObject* TDBMemo::DataSourceObject() const {
    return DataSource();
}

void TDBMemo::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TMemo::Notification(AComponent, Operation);
    if (Operation == vcl::opRemove) FDataLink.Removed(AComponent);
}

void TDBMemo::UpdateReadOnly() {
    setReadOnly(!FDataLink.CanEdit());
}

void TDBMemo::DataChange() {
    const TField* f = FDataLink.Field();
    QString text = f ? f->AsString() : QString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A text shown already stays as it is, with the caret: the key that starts editing goes in where the caret is.
    if (text != toPlainText()) {
        FShowing = true;
        setPlainText(text);
        FShowing = false;
    }
    UpdateReadOnly();
}

void TDBMemo::UpdateData() {
    // The family's texts keep Windows line breaks.
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    FDataLink.Field()->SetAsString(text);
}

bool TDBMemo::UpdateRecord() {
    if (!FDataLink.IsModified()) return true;
    // Going into edit mode shows the field again: the text typed is kept through it.
    const QString typed = toPlainText();
    if (!FDataLink.Edit()) {
        FDataLink.Reset();
        return false;
    }
    if (toPlainText() != typed) setPlainText(typed);
    FDataLink.Modified();
    FDataLink.UpdateRecord();
    return true;
}

void TDBMemo::DoExit() {
    UpdateOnExit(
        this, [this] { UpdateRecord(); }, [this] { selectAll(); });
    vcl::TMemo::DoExit();
}

void TDBMemo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // The field's text again; the key goes on (a dialog closes).
        FDataLink.Reset();
        event->ignore();
        return;
    }
    if (RefuseTypedKey(FDataLink.Field(), event)) {
        event->accept();
        return;
    }
    // A key that changes the text starts the edit of the record.
    const bool changes = (!event->text().isEmpty() && event->text()[0].isPrint()) ||
                         event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                         event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (changes && !isReadOnly()) vcl::Guarded([this] { FDataLink.Edit(); });
    vcl::TMemo::keyPressEvent(event);
}

void TDBMemo::focusOutEvent(QFocusEvent* event) {
    vcl::TMemo::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    vcl::Guarded([this] { UpdateRecord(); });
}

} // namespace db
