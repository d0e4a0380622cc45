// The field-information action: made on the host's action list by SetComponent, it copies the field name of the
// focused data control of the active MDI child and says so on that control.

#include "general/RyGenelU.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mdi.h"
#include "platform/vcl/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

TEST(GeneralFieldInfo, ActionCopiesTheActiveControlsFieldName) {
    vcl::TForm main;
    auto* client = new QMdiArea(&main);
    vcl::TActionList actions(&main);
    general::TRyGenelCmp g(&main);
    QStringList messages;
    g.SetOnMessageHook([&](bool& accept, general::TMesajHookType, const QString& text, int&) {
        messages << text;
        accept = true;
    });
    // Without an action list there is no action.
    g.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(actions.FindComponent("ActionDBFieldStr"), nullptr);
    g.SetComponent(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &actions, nullptr);
    auto* action = dynamic_cast<vcl::TAction*>(actions.FindComponent("ActionDBFieldStr"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(vcl::ShortCutToText(action->ShortCut()), "Ctrl+Alt+F9");
    EXPECT_TRUE(action->Enabled());
    EXPECT_EQ(action->ActionList(), &actions);

    // No MDI child yet: nothing happens.
    QApplication::clipboard()->setText("önce");
    action->Execute();
    EXPECT_TRUE(messages.isEmpty());

    vcl::TForm child;
    auto* plain = new QLineEdit(&child);
    auto* bound = new QLineEdit(&child);
    bound->setProperty("DataField", "CARI_KODU");
    main.show();
    QMdiSubWindow* sub = vcl::ShowMDIChild(client, &child);
    client->setActiveSubWindow(sub);
    plain->setFocus();
    action->Execute(); // a control without a field says nothing
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), "önce");
    bound->setFocus();
    action->Execute();
    EXPECT_EQ(QApplication::clipboard()->text(), "CARI_KODU");
    EXPECT_EQ(messages, QStringList{"Alan Adı : CARI_KODU\r\nAktif alan adı hafızaya kopyalanmıştır."});
}
