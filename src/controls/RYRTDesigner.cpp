/*
 * Puts a user's saved arrangement onto a form and keeps the binary snapshot that the arrangement
 * is checked against. The snapshot has to be taken before controls are moved, because loading
 * compares a control's present parent with the recorded one. Both files get their names from one
 * routine, so saving, reading and applying agree on the path. A failed snapshot write is raised to
 * the caller, while an unreadable snapshot ends the load before it touches a control.
 */
#include "controls/RYRTDesigner.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QtEndian>
#include <map>

namespace controls {

namespace {

// "Shown": the tab for a tab sheet, the Visible flag for any other control.
bool IsShown(const vcl::TControl* c) {
    if (const auto* sheet = dynamic_cast<const vcl::TTabSheet*>(c)) return sheet->TabVisible();
    return c->Visible();
}

void SetShown(vcl::TControl* c, bool value) {
    if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(c))
        sheet->SetTabVisible(value);
    else
        c->SetVisible(value);
}

// When ControlOf finds no control for the parent, the result is 0, the same as for no parent at
// all.
quint32 ParentReference(const vcl::TControl* c) {
    return FormLayoutReference(vcl::ControlOf(c->Parent()));
}

QString ClassNameOf(const vcl::TForm* form) {
    // Keeps what follows the last colon, so "controls::TOrderForm" becomes "TOrderForm". Without a
    // colon lastIndexOf gives -1 and mid(0) keeps the whole name.
    const QString name = QString::fromLatin1(form->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

quint32 FormLayoutReference(const vcl::TControl* control) {
    return control ? quint32(control->CreationIndex()) : 0;
}

void TRyRTDesigner::RefreshHiddenList() {
    if (!Window || !Window->isVisible() || !HiddenListView) return;
    const int selected = HiddenListView->ItemIndex();
    QStringList lines;
    int number = 0;
    for (const QPointer<QWidget>& w : HiddenControls) {
        // An entry that yields no control gets no number, so the lines stay in sequence: A, a
        // deleted one and C give "1 - A" and "2 - C".
        const vcl::TControl* c = vcl::ControlOf(w);
        if (c) lines << QString::number(++number) + QStringLiteral(" - ") + c->Name();
    }
    HiddenListView->SetItems(lines);
    if (!lines.isEmpty()) HiddenListView->SetItemIndex(selected >= 0 && selected < lines.size() ? selected : 0);
}

QString FormLayoutFileName(const TRyRTDesigner& Designer, const vcl::TForm* Form, const QString& suffix) {
    if (Designer.IniDizini.isEmpty()) throw rtl::EAssertionFailed(QStringLiteral("Not assigned IniDizini"));
    QString folder = Designer.IniDizini;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    folder += QStringLiteral("FormDesign/");
    QDir().mkpath(folder);
    QString name = ClassNameOf(Form);
    const QMetaObject* meta = Form->metaObject();
    // A form publishing this property has separate files per value: class TOrderForm with value 2
    // and "_cust.rfd" gives "TOrderForm_2_cust.rfd". The value must therefore be the same when
    // saving and loading.
    const int state = meta->indexOfProperty("FormDurumKodu");
    if (state >= 0) name += QLatin1Char('_') + QString::number(meta->property(state).read(Form).toInt());
    return folder + name + suffix;
}

void SaveOriginalFormLayout(const TRyRTDesigner& Designer, const vcl::TForm* Form) {
    const QString path = FormLayoutFileName(Designer, Form, QStringLiteral("_org.rfd"));
    QByteArray data;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        const auto* c = dynamic_cast<const vcl::TControl*>(Form->Components(i));
        if (!c) continue;
        // Bytes 0-3 hold the control, 4-7 its parent and 8 the shown flag. The zero fill gives the
        // three bytes left over a fixed value.
        char record[FormLayoutRecSize] = {};
        qToLittleEndian<quint32>(FormLayoutReference(c), record);
        qToLittleEndian<quint32>(ParentReference(c), record + 4);
        record[8] = IsShown(c) ? 1 : 0;
        data.append(record, FormLayoutRecSize);
    }
    // With the old file gone first, a write that then fails does not leave an outdated snapshot to
    // be read as the current one.
    QFile::remove(path);
    QString reason;
    if (!rtl::TrySaveBytesToFile(path, data, &reason))
        throw rtl::EInOutError(QStringLiteral("I/O error writing %1: %2").arg(path, reason));
}

bool ReadOriginalFormLayout(const TRyRTDesigner& Designer, const vcl::TForm* Form,
                            std::vector<TRyFormLayoutRec>& List) {
    List.clear();
    QFile file(FormLayoutFileName(Designer, Form, QStringLiteral("_org.rfd")));
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    // A file of 25 bytes leaves a remainder of 1 and is refused before a record is read; an empty
    // file passes and gives no records.
    if (data.size() % FormLayoutRecSize != 0) return false;
    for (qsizetype at = 0; at < data.size(); at += FormLayoutRecSize) {
        const char* record = data.constData() + at;
        List.push_back({qFromLittleEndian<quint32>(record), qFromLittleEndian<quint32>(record + 4), record[8] != 0});
    }
    return true;
}

void LoadCustomFormLayout(TRyRTDesigner& Designer, vcl::TForm* Form) {
    const QString custom = FormLayoutFileName(Designer, Form, QStringLiteral("_cust.rfd"));
    if (!QFile::exists(custom)) return;
    std::vector<TRyFormLayoutRec> snapshot;
    if (!ReadOriginalFormLayout(Designer, Form, snapshot)) return;
    const rtl::TMemIniFile ini(custom, rtl::TextEncoding::UTF8);

    // Controls of this form by their references (the form counts as shown).
    std::map<quint32, vcl::TControl*> byReference{{FormLayoutReference(Form), Form}};
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<vcl::TControl*>(Form->Components(i))) byReference[FormLayoutReference(c)] = c;
    auto recordOf = [&snapshot](const vcl::TControl* c) -> const TRyFormLayoutRec* {
        // Null means the control has no record, as when no snapshot was written; the callers then
        // leave its visibility alone.
        for (const TRyFormLayoutRec& r : snapshot)
            if (r.Control == FormLayoutReference(c)) return &r;
        return nullptr;
    };
    // A control moved out of a container that was hidden, or one that was not shown itself, stays hidden.
    auto checkShown = [&](vcl::TControl* c) {
        // A control still in its recorded parent needs no check, so this must run after the
        // control has been moved.
        const TRyFormLayoutRec* r = recordOf(c);
        if (!r || r->Parent == ParentReference(c)) return;
        if (r->Shown) {
            bool shown = true;
            // Climbs from the recorded parent to the top and stops at the first hidden container.
            // The containers are asked for their present state, and a parent that is not found
            // counts as shown.
            const auto found = byReference.find(r->Parent);
            for (vcl::TControl* p = found == byReference.end() ? nullptr : found->second; p && shown;
                 p = vcl::ControlOf(p->Parent()))
                shown = dynamic_cast<vcl::TForm*>(p) || IsShown(p);
            if (shown) return;
        }
        SetShown(c, false);
    };

    for (int i = 0; i < Form->ComponentCount(); ++i) {
        auto* c = dynamic_cast<vcl::TControl*>(Form->Components(i));
        const QString name = c ? c->Name() : QString();
        if (!c || name.isEmpty() || !ini.SectionExists(name)) continue;
        const QString parentName = ini.ReadString(name, QStringLiteral("Parent"), QString());
        QWidget* parent = nullptr;
        if (vcl::SameName(parentName, Form->Name()) && !parentName.isEmpty())
            parent = Form;
        else if (auto* p = dynamic_cast<vcl::TControl*>(Form->FindComponent(parentName)))
            parent = p->Widget();
        // A control never goes into itself or into one of its own children.
        if (parent && parent != c->Widget() && !c->Widget()->isAncestorOf(parent)) c->SetParent(parent);
        // Set after the parent, because Left and Top are relative to it. A missing key keeps the
        // control's present value.
        c->SetBounds(ini.ReadInteger(name, QStringLiteral("Left"), c->Left()),
                     ini.ReadInteger(name, QStringLiteral("Top"), c->Top()),
                     ini.ReadInteger(name, QStringLiteral("Width"), c->Width()),
                     ini.ReadInteger(name, QStringLiteral("Height"), c->Height()));
        // A missing key means visible, and a true value does not show a control that is already
        // hidden.
        if (!ini.ReadBool(name, QStringLiteral("Visible"), true)) {
            if (Designer.DesignMode) {
                if (!Designer.HiddenControls.contains(c->Widget())) {
                    Designer.HiddenControls << QPointer<QWidget>(c->Widget());
                    Designer.RefreshHiddenList();
                }
            } else {
                SetShown(c, false);
            }
        }
        if (IsShown(c)) checkShown(c);
        // Runs last, so in design mode the recorded state overrides what checkShown did and the
        // user can still reach the control.
        if (Designer.DesignMode)
            if (const TRyFormLayoutRec* r = recordOf(c)) SetShown(c, r->Shown);
    }
}

} // namespace controls
