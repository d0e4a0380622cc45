// Navigators, status bars, tool-bar menus, the form placement store, lists chosen in the dual-list dialog and
// image lists.

#include "general/RyGenelU.h"
#include "general/RyGenelU_Forms.h"

#include "platform/db/DBNavigator.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/AppStorage.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Gauges.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"

#include <QMenu>
#include <QPixmap>
#include <QPointer>

namespace general {

namespace {

// Navigator buttons show their captions only while wide enough for them.
void ShowNavigatorCaptions(TsDBNavigator* nav) {
    // The first button stands for all of them: at 83 pixels every button shows its caption, at 82
    // none does.
    const bool show = nav->Buttons(db::nbFirst)->width() > 82;
    for (int i = 0; i < db::NavigateButtonCount; ++i)
        nav->Buttons(db::TNavigateBtn(i))
            ->setToolButtonStyle(show ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

// Reads the count by property name, so any object with a "Count" will do; a null object or a
// missing property gives 0.
int ImageCount(QObject* list) {
    return list ? list->property("Count").toInt() : 0;
}

} // namespace

void TRyGenelCmp::NavigatorResimAktar(TsDBNavigator* DestNav) {
    if (!DestNav) return;
    // A navigator higher than 32 pixels copies from the 32 set, others from the 16 set. The next
    // line leaves it unchanged when that set does not exist or is the navigator itself.
    TsDBNavigator* source = DestNav->Height() > 32 ? DBNavigator32.get() : DBNavigator16.get();
    if (!source || source == DestNav) return;
    DestNav->SetImages(source->Images());
    // Set apart once so that the pictures are drawn again.
    DestNav->SetFirstImageIndex(source->FirstImageIndex() - 1);
    DestNav->SetFirstImageIndex(source->FirstImageIndex());
    DestNav->SetHints(source->Hints());
    DestNav->SetCaption(source->Caption());
    for (int i = 0; i < db::NavigateButtonCount; ++i) {
        db::TNavButton* button = DestNav->Buttons(db::TNavigateBtn(i));
        button->SetCaption(source->Buttons(db::TNavigateBtn(i))->Caption());
        QFont f = button->Font();
        f.setBold(false);
        button->SetFont(f);
    }
    // The handler is kept inside the navigator it works on, so it holds a guarded pointer that
    // turns null when the navigator is gone.
    QPointer<TsDBNavigator> guard(DestNav);
    DestNav->OnResize = [guard](QObject*) {
        if (guard) ShowNavigatorCaptions(guard);
    };
    // Called once by hand, since the size is already set and a resize event may not follow.
    ShowNavigatorCaptions(DestNav);
}

void TRyGenelCmp::StatusBarRefresh(vcl::TStatusBar* StBar) {
    if (!StBar || StBar->PanelCount() == 0) return;
    StBar->SetPanelText(0, StBar->Panels(0).Text);
}

void TRyGenelCmp::SBarProgressOlst(vcl::TGauge* RyPBar, vcl::TStatusBar* StBar, int Left, const QString& Statement) {
    if (!RyPBar || !StBar) return;
    // The gauge is hidden while it moves to its new parent and gets its bounds, then returns to
    // the visibility it had.
    const bool visible = RyPBar->Visible();
    RyPBar->SetVisible(false);
    RyPBar->SetParent(StBar);
    RyPBar->SetMaxValue(0);
    // Fills the bar from Left to its right edge: with a width of 300 and Left 100 the gauge is 200
    // wide. The top offset of 2 is taken off the height, so it ends at the bar's lower edge.
    RyPBar->SetBounds(Left, 2, StBar->Width() - Left, StBar->Height() - 2);
    RyPBar->SetForeColor(Qt::blue);
    RyPBar->SetProgress(0);
    RyPBar->SetStatement(Statement);
    RyPBar->SetVisible(visible);
    vcl::PostMessage(StBar, vcl::CM_COLORCHANGED);
}

// QToolButton's showMenu blocks until the menu closes, so it is queued and the caller returns
// first. Qt drops the queued call if the button is destroyed before it runs.
void TRyGenelCmp::SendDropdownMsg(vcl::TToolButton* Button) {
    if (!Button || !Button->isVisible() || !Button->isEnabled() || !Button->menu()) return;
    QMetaObject::invokeMethod(Button, "showMenu", Qt::QueuedConnection);
}

// Finds what a popup menu was opened for. For a tool bar that is the button whose left edge lies
// at the popup point; with buttons at 0, 24 and 48, a point at 24 gives the second, while 30
// matches none and gives the rightmost. A bar without buttons gives null.
vcl::TComponent* TRyGenelCmp::PopupMenuToPopupComponent(vcl::TPopupMenu* APopupMenu) const {
    if (!APopupMenu) return nullptr;
    QObject* source = APopupMenu->PopupComponent();
    auto* bar = qobject_cast<vcl::TToolBar*>(source);
    if (!bar) return vcl::ComponentOf(source);
    // The popup point is in screen coordinates, the button positions are relative to the bar.
    const QPoint p = bar->mapFromGlobal(APopupMenu->PopupPoint());
    const QList<vcl::TToolButton*> buttons = bar->findChildren<vcl::TToolButton*>(Qt::FindDirectChildrenOnly);
    vcl::TToolButton* last = nullptr;
    for (vcl::TToolButton* b : buttons) {
        if (b->isVisibleTo(bar) && b->x() == p.x()) return b;
        if (!last || b->x() >= last->x()) last = b;
    }
    return last;
}

void TRyGenelCmp::CreateJvStorage(vcl::TForm* Form, vcl::TJvFormStorage* AJvFormStorage) {
    if (!Form || !AJvFormStorage) return;
    // Owned by the form, so it lives as long as the form does.
    auto* ini = new vcl::TJvAppIniFileStorage(Form);
    try {
        ini->SetName(QStringLiteral("JvAppIniFileStorage1"));
    } catch (const vcl::EComponentError&) {
        // Another component has the name: the storage stays unnamed.
    }
    ini->Location = vcl::flCustom;
    QString className = QString::fromLatin1(Form->metaObject()->className());
    // Cuts the namespace off: "general::TMainForm" becomes "TMainForm". Without a colon
    // lastIndexOf gives -1, and the whole name is kept.
    className = className.mid(className.lastIndexOf(QLatin1Char(':')) + 1);
    // The two parts are joined without a separator, so FormAyarDizini has to end with one. The
    // file keeps the full class name, while the path inside it drops the first letter:
    // "TMainForm.ini" and "MainForm\".
    ini->SetFileName(QStringLiteral("%1%2.ini").arg(FormAyarDizini(), className));
    AJvFormStorage->SetAppStoragePath(className.mid(1) + QLatin1Char('\\'));
    AJvFormStorage->SetAppStorage(ini);
    // The file is read before the placement is restored from it, and both need the path and
    // storage set above.
    ini->Reload();
    AJvFormStorage->RestoreFormPlacement();
}

void TRyGenelCmp::DualListAyarla(rtl::TStrings* SourceList, db::TBlobField* DBField, const QString& BlockName,
                                 const QString& Title, const QString& SourceCaption, const QString& DestCaption) {
    const auto& dialog = FormDisplayServices().DualList;
    if (!DBField || !dialog) return;
    // The choice is stored as one text with "|" between the items, either as the whole field or as
    // one named block in it. An item must not contain "|" itself, or it would come back as two.
    const QString stored = BlockName.isEmpty() ? DBField->AsString() : BlobGetPart(DBField, BlockName);
    QStringList chosen;
    for (const QString& item : stored.split(QLatin1Char('|')))
        if (!item.isEmpty()) chosen << item;
    QStringList source;
    // Items already chosen are left out of the source side, so each stands in one list only.
    for (int i = 0; SourceList && i < SourceList->Count(); ++i)
        if (!chosen.contains(SourceList->Strings(i))) source << SourceList->Strings(i);
    // The modal run lets timers and scripts free the field with its data set, or this component: what went is not
    // touched afterwards.
    const QPointer<db::TBlobField> field = DBField;
    const QPointer<TRyGenelCmp> self = this;
    if (!dialog(this, Title, SourceCaption, DestCaption, source, chosen) || !field || !self) return;
    db::TDataSet* ds = DBField->DataSet();
    // Edit mode starts only after the dialog was confirmed, so a cancelled one leaves the data
    // set's state alone.
    if (ds && ds->State() != db::dsEdit && ds->State() != db::dsInsert) ds->Edit();
    const QString value = chosen.join(QLatin1Char('|'));
    if (BlockName.isEmpty())
        DBField->SetAsString(value);
    else
        BlobSetPart(DBField, BlockName, value);
}

// With an index it copies one picture and returns its place in the destination; with -1 it copies
// all of them and returns -1. Null lists also give -1.
int TRyGenelCmp::ImageListCopy(QObject* SourceImageList, QObject* DestImageList, int AImageIndex) {
    if (!SourceImageList || !DestImageList) return -1;
    auto copy = [&](int index) {
        QPixmap picture;
        // Called by name, so the lists need no common type, only invokable "Image" and "Add". If
        // "Add" cannot be called, the result stays -1.
        QMetaObject::invokeMethod(SourceImageList, "Image", Qt::DirectConnection, Q_RETURN_ARG(QPixmap, picture),
                                  Q_ARG(int, index));
        int added = -1;
        QMetaObject::invokeMethod(DestImageList, "Add", Qt::DirectConnection, Q_RETURN_ARG(int, added),
                                  Q_ARG(QPixmap, picture));
        return added;
    };
    if (AImageIndex != -1) return copy(AImageIndex);
    // Counted before the first copy, so the loop also ends when a list is copied onto itself.
    const int n = ImageCount(SourceImageList);
    for (int i = 0; i < n; ++i)
        copy(i);
    return -1;
}

} // namespace general
