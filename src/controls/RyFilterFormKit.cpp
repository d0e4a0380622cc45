/*
 * Builds the controls of a filter form and offers them to the general component as a set of three
 * callable services. One service makes the sort frame, one fills a group box with the filter
 * controls of a single field, and one puts a key handler in front of a control. The field service
 * picks the controls by database type, gives them names, places and an empty start value, and
 * returns a number that grows with the rows used. The controls build their own SQL later; here
 * they only receive the field, group, comparison and database settings for it.
 */
#include "controls/RyFilterFormKit.h"

#include "controls/RyFiltreEdit.h"
#include "controls/RyLangComboBox.h"
#include "general/RyGenelU_FilterForms.h"
#include "platform/db/Driver.h"
#include "platform/vcl/Control.h"

#include <QKeyEvent>

namespace controls {

TFR_FiltreSiralama::TFR_FiltreSiralama(vcl::TComponent* AOwner, QWidget* parent) : vcl::TFrame(AOwner, parent) {
    SetHeight(166);
    Label1 = new vcl::TLabel(this, this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Sıralanacak Alanlar"));
    Label1->SetBounds(8, 6, 200, 16);
    for (int i = 0; i < 5; ++i) {
        ComboSIRA[i] = new TRyLangComboBox(this, this);
        // Names count from 1 and the arrays from 0, so ComboSIRA[0] is named "ComboSIRA1". Rows
        // are 27 apart: the last combo covers 134 to 157, inside the frame's height of 166.
        ComboSIRA[i]->SetName(QStringLiteral("ComboSIRA%1").arg(i + 1));
        ComboSIRA[i]->SetStyle(vcl::csDropDownList);
        ComboSIRA[i]->SetBounds(8, 26 + i * 27, 240, 23);
        CheckTERS[i] = new vcl::TCheckBox(this, this);
        CheckTERS[i]->SetName(QStringLiteral("CheckTERS%1").arg(i + 1));
        CheckTERS[i]->SetCaption(QStringLiteral("Ters"));
        CheckTERS[i]->SetBounds(256, 28 + i * 27, 60, 19);
    }
}

TFR_FiltreSiralama::~TFR_FiltreSiralama() = default;

namespace {

// Hands the key presses of a control to a handler first; a handler that clears the key drops it.
class KeyPressFilter : public QObject {
public:
    // The control is the parent, so the filter is deleted with it and needs no other owner.
    KeyPressFilter(QWidget* control, general::TRyGenelCmp::TKeyPressEvent handler)
        : QObject(control), m_handler(std::move(handler)) {
        control->installEventFilter(this);
    }

protected:
    // True stops the event before the control sees it. Keys without a character, such as the
    // arrows, skip the handler; a character replaced by another one still reaches the control as
    // it was typed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !m_handler) return false;
        QChar key = vcl::KeyPressChar(static_cast<QKeyEvent*>(event));
        if (key.isNull()) return false;
        m_handler(watched, key);
        return key.isNull();
    }

private:
    general::TRyGenelCmp::TKeyPressEvent m_handler;
};

void SetKeyPress(QWidget* control, const general::TRyGenelCmp::TKeyPressEvent& handler) {
    if (control && handler) new KeyPressFilter(control, handler);
}

// The group box is the visual parent, but the component owner is the box's own owner.
template <class T>
T* Place(vcl::TGroupBox* box, const QString& name, int left, int top, int width,
         const general::TRyGenelCmp::TKeyPressEvent& keyPress) {
    auto* c = new T(box->Owner(), box);
    c->SetName(name);
    c->SetBounds(left, top, width, 21);
    c->setStyleSheet(QStringLiteral("color: black;"));
    c->F_Customized = true;
    SetKeyPress(c, keyPress);
    return c;
}

// Returns 45 for one row (it ends at 15 + 21 = 36) and 63 for two (15 + 23 + 21 = 59). Without a
// general component the database type is 0 and the collation empty.
int CreateFieldFilter(general::TRyGenelCmp* genel, vcl::TGroupBox* box, const QString& name, const QString& fieldName,
                      db::TFieldType type, int parentWidth, const general::TRyGenelCmp::TKeyPressEvent& keyPress,
                      const QString& group) {
    using db::TFieldType;
    const short dbType = genel ? short(genel->DatabaseType) : 0;
    const int width = parentWidth - 40;
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftSmallint:
    case TFieldType::ftWideString: {
        auto* e = Place<TRyFiltreEdit>(box, QStringLiteral("RyFiltre_") + name, 10, 15, width, keyPress);
        e->F_Collate = genel ? genel->DBCollate : QString();
        e->F_FieldName = fieldName;
        e->F_FiltreGrubu = group;
        e->DatabaseType = dbType;
        e->SetText(QString());
        e->SetTag(general::FilterFieldControlTag);
        // A small integer shares the text edit but is set to integer, so KeyPress lets only digits
        // through and its pieces are compared as numbers.
        if (type == TFieldType::ftSmallint) {
            e->F_FieldType = ftInteger;
            e->setAlignment(Qt::AlignRight);
        }
        return 45;
    }
    case TFieldType::ftInteger:
    case TFieldType::ftFloat:
    case TFieldType::ftLargeint: {
        for (int i = 0; i < 2; ++i) {
            auto* c = Place<TRyFiltreCalcEdit>(box, QStringLiteral("RyFiltreCalc_%1_%2").arg(name).arg(i + 1), 10,
                                               15 + 23 * i, width, keyPress);
            // The pair forms a closed range: 5 and 10 give X>=5 and X<=10, and either end may stay
            // empty.
            c->F_FilterType = i == 0 ? dftBuyukEsit : dftKucukEsit;
            c->F_FieldName = fieldName;
            c->F_FiltreGrubu = group;
            c->SetDecimalPlacesAlwaysShown(true);
            c->SetFormatOnEditing(true);
            if (type == TFieldType::ftFloat) {
                c->SetDecimalPlaces(2);
                c->SetDisplayFormat(QStringLiteral(",0.00"));
            } else {
                c->SetDecimalPlaces(0);
            }
            // 0 counts as empty in CalcFilterCode, so an untouched edit adds no condition.
            c->SetValue(0);
            if (i == 0) c->SetTag(general::FilterFieldControlTag);
        }
        return 63;
    }
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftTimeStamp: {
        const bool dates = type != TFieldType::ftTime;
        const bool times = type != TFieldType::ftDate;
        for (int i = 0; i < 2; ++i) {
            const int top = 15 + 23 * i;
            const TDateFilterType kind = i == 0 ? dftBuyukEsit : dftKucukEsit;
            TRyFiltreDateEdit* d = nullptr;
            if (dates) {
                // With a time beside it the date ends at parentWidth - 80 and the time starts at
                // parentWidth - 75.
                d = Place<TRyFiltreDateEdit>(box, QStringLiteral("RyFiltreD_%1_%2").arg(name).arg(i + 1), 10, top,
                                             times ? parentWidth - 90 : width, keyPress);
                d->SetDate(0);
                d->DatabaseType = dbType;
                d->F_FieldType = TFiltreDateType(genel ? genel->DBDateType : 0);
                d->F_FieldName = fieldName;
                d->F_FilterType = kind;
                d->F_FiltreGrubu = group;
                // Only the first control of a field carries the tag, so a pair is met once.
                if (i == 0) d->SetTag(general::FilterFieldControlTag);
            }
            if (times) {
                auto* t = Place<TRyFiltreTimeEdit>(box, QStringLiteral("RyFiltreT_%1_%2").arg(name).arg(i + 1),
                                                   d ? parentWidth - 75 : 10, top, d ? 45 : parentWidth - 45, keyPress);
                t->SetTime(1);
                t->DatabaseType = dbType;
                t->F_FieldName = fieldName;
                t->F_FilterType = kind;
                t->F_FiltreGrubu = group;
                // Both directions are needed: the date edit reads the time for its condition, and
                // the time edit gives none of its own while it knows a date edit.
                if (d) {
                    d->SetF_RyFltTimeEdit(t);
                    t->SetF_RyFltDateEdit(d);
                } else if (i == 0) {
                    t->SetTag(general::FilterFieldControlTag);
                }
            }
        }
        return 63;
    }
    // Other types get no control, yet the height of one row is still returned.
    default:
        return 45;
    }
}

} // namespace

void InstallFilterFormServices() {
    general::TFilterFormServices services;
    services.CreateSortFrame = [](vcl::TComponent* owner, QWidget* parent) -> vcl::TFrame* {
        return new TFR_FiltreSiralama(owner, parent);
    };
    services.CreateFieldFilter = CreateFieldFilter;
    services.SetKeyPress = SetKeyPress;
    general::SetFilterFormServices(std::move(services));
}

} // namespace controls
