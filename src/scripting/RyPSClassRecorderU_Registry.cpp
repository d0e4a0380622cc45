// The component classes scripts make by name: the recorder registers every component class it walks, with how it
// is made: its invokable constructor taking the owner, else the library's own way below. A recorded class that
// cannot be made raises; it is never made as one of its ancestors.

#include "controls/JvImageListBox.h"
#include "controls/JvTabBar.h"
#include "controls/RYFormHeader.h"
#include "controls/RYProgress.h"
#include "controls/RyAdminUserU.h"
#include "controls/RyCheckListBox.h"
#include "controls/RyChromeTabs.h"
#include "controls/RyDBComboBox.h"
#include "controls/RyDBTimeEdit.h"
#include "controls/RyDualListDialog.h"
#include "controls/RyEdit.h"
#include "controls/RyFiltreEdit.h"
#include "controls/RyJvTabMenu.h"
#include "controls/RyLangComboBox.h"
#include "controls/RyPopup.h"
#include "controls/RySmartTabs.h"
#include "controls/RySplitter.h"
#include "controls/RyStorage.h"
#include "controls/sBitBtnRY.h"
#include "controls/sColorSelect.h"
#include "core/RyXML.h"
#include "core/RyXMLClass.h"
#include "data/RYRXDBGrid.h"
#include "data/RyAdConnection.h"
#include "data/RyAdQuery.h"
#include "data/RyExcel.h"
#include "data/RyIBQuery.h"
#include "data/RyMemoryData.h"
#include "data/RyTempData.h"
#include "general/RYSurumKontrol.h"
#include "general/RyGenelU.h"
#include "platform/db/DBGrid.h"
#include "platform/pascal_imports/ImportSupport.h"
#include "scripting/RyPSClassRecorderU.h"

#include <QMetaMethod>

namespace scripting {

namespace {

// Pairs the meta-object that libraryClasses is searched by with a function that builds T under the
// given owner. T must have a constructor that accepts a vcl::TComponent* and must convert to
// QObject*. It must also carry Q_OBJECT itself: without it, T::staticMetaObject is the base
// class's, and the entry would answer for the base.
template <class T> std::pair<TClass, psimports::ComponentFactory> make() {
    return {&T::staticMetaObject, [](vcl::TComponent* owner) -> QObject* { return new T(owner); }};
}

// The library's component classes, made with their owner.
const std::vector<std::pair<TClass, psimports::ComponentFactory>>& libraryClasses() {
    // Built on the first call and then shared by reference, so the meta-objects are not touched
    // during static initialisation.
    static const std::vector<std::pair<TClass, psimports::ComponentFactory>> list = {
        make<general::TRyGenelCmp>(),
        make<general::TRYSurumKontrol>(),
        make<core::TRyXML>(),
        make<core::TRyXMLClass>(),
        make<data::TRyAdConnection>(),
        make<data::TRyAdQuery>(),
        make<data::TRyIBQuery>(),
        make<data::TRyMemoryData>(),
        make<data::TRyTempData>(),
        make<db::TDBGrid>(),
        make<data::TRYRXDBGrid>(),
        make<data::TRyExcel>(),
        make<controls::TRYFormHeader>(),
        make<controls::TRYProgress>(),
        make<controls::TRyBtnEdit>(),
        make<controls::TRyTimeEdit>(),
        make<controls::TRyDBTimeEdit>(),
        make<controls::TRyCheckListBox>(),
        make<controls::TRyDBComboBox>(),
        make<controls::TRyLangComboBox>(),
        make<controls::TRyFiltreEdit>(),
        make<controls::TRyFiltreCalcEdit>(),
        make<controls::TRyFiltreComboBox>(),
        make<controls::TRyFiltreDateEdit>(),
        make<controls::TRyFiltreTimeEdit>(),
        make<controls::TRySmartTabs>(),
        make<controls::TRyChromeTabs>(),
        make<controls::TRySplitter>(),
        make<controls::TRyStorage>(),
        make<controls::TRyPopup>(),
        make<controls::TsBitBtnRY>(),
        make<controls::TsColorSelect>(),
        make<controls::TJvImageListBox>(),
        make<controls::TJvTabBar>(),
        make<controls::TRyDualListDialog>(),
        make<controls::TRyJvTabMenu>(),
        make<controls::TRyAdminUser>(),
    };
    return list;
}

// An invokable constructor taking one object (the owner).
psimports::ComponentFactory invokableFactory(TClass cls) {
    // Qt lists here just the constructors the class itself marks Q_INVOKABLE. Inherited ones do
    // not count, so a subclass that declares none leaves this loop without a match.
    for (int i = 0; i < cls->constructorCount(); ++i) {
        const QMetaMethod ctor = cls->constructor(i);
        // The first constructor with exactly one parameter of a QObject pointer type wins. One
        // taking (QWidget*, int) is passed over because its count is 2, and one taking a single
        // int because the flag is missing.
        if (ctor.parameterCount() != 1 || !(ctor.parameterMetaType(0).flags() & QMetaType::PointerToQObject)) continue;
        // The class and the parameter type are captured by value, since ctor is gone when the
        // factory is called later.
        return [cls, type = ctor.parameterMetaType(0)](vcl::TComponent* owner) -> QObject* {
            // The meta-call reads the argument through the address of o, so o must be a QObject
            // pointer and stay alive until newInstance returns. A null owner is passed on as a
            // null pointer.
            QObject* o = owner ? owner->AsObject() : nullptr;
            return cls->newInstance(QGenericArgument(type.name(), &o));
        };
    }
    // An empty function tests as false, which is how RegisterComponentClass knows to look in the
    // library list.
    return {};
}

} // namespace

void RegisterComponentClass(TClass AClass) {
    const QString name = ScriptClassName(AClass);
    // The first registration of a script name stands. Walking the same class again, or another
    // class with the same script name, changes nothing.
    if (psimports::HasComponentFactory(name)) return;
    psimports::ComponentFactory factory = invokableFactory(AClass);
    // Meta-objects are compared by address, so a subclass of a listed class finds no entry here.
    if (!factory)
        for (const auto& [cls, make] : libraryClasses())
            if (cls == AClass) factory = make;
    // Registering such a class still succeeds; the error comes when a script tries to create one.
    // The name is captured by value because the function outlives this call.
    if (!factory)
        factory = [name](vcl::TComponent*) -> QObject* {
            throw rtl::EInvalidOperation(QStringLiteral("Cannot create an instance of %1").arg(name));
        };
    psimports::RegisterComponentFactory(name, std::move(factory));
}

} // namespace scripting
