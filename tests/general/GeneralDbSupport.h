#pragma once
// Shared pieces of the general component's database tests: connections to the embedded Firebird database of
// a suite, and the messages the component would show.

#include "GeneralTestSupport.h"
#include "general/RyGenelU.h"
#include "platform/db/ADConnection.h"

#include <QStringList>

inline void ConfigureFirebird(db::TADConnection& c, const QString& path) {
    c.SetDriverName("IB");
    c.Params().SetValues("Database", path);
    c.Params().SetValues("User_Name", "SYSDBA");
    c.Params().SetValues("CharacterSet", "UTF8");
}

// Collects the messages the component would show, through its message hook.
struct HookedMessages {
    QStringList texts;
    explicit HookedMessages(general::TRyGenelCmp& cmp) {
        cmp.SetOnMessageHook([this](bool& accept, general::TMesajHookType, const QString& text, int&) {
            texts << text;
            accept = true;
        });
    }
};
