// The application's main form: closing it ends the program, whatever other windows are up.
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Shows the main form and two others, closes one other and then the main form; answers 0 when the message loop
// ended with the main form's close alone.
int CloseTheMainFormBesideOthers() {
    TForm main;
    TForm other;
    TForm third;
    SetApplicationMainForm(&main);
    for (TForm* f : {&main, &other, &third})
        f->show();
    bool mainStayed = false;
    QTimer::singleShot(0, &other, [&] {
        other.Close();
        QTimer::singleShot(0, &main, [&] {
            mainStayed = main.isVisible();
            main.Close();
        });
    });
    // Only a guard against a loop that goes on.
    QTimer::singleShot(10000, qApp, [] { std::_Exit(3); });
    const int rc = QApplication::exec();
    return rc == 0 && mainStayed && third.isVisible() && ApplicationMainForm() == &main ? 0 : 2;
}

} // namespace

TEST(MainFormDeathTest, ClosingTheMainFormEndsTheMessageLoopWhileAnotherWindowShows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(CloseTheMainFormBesideOthers()), ::testing::ExitedWithCode(0), "");
}

TEST(MainForm, AFormFreedIsNoLongerTheMainForm) {
    auto* form = new TForm;
    SetApplicationMainForm(form);
    EXPECT_EQ(ApplicationMainForm(), form);
    delete form;
    EXPECT_EQ(ApplicationMainForm(), nullptr);
}

// A form placed at the main form's centre is centred on the application's main form whoever owns it; at its owner
// form's centre on its owner when that is a form, else on the main form.
TEST(MainForm, FormsAreCentredOnTheMainFormOrTheirOwner) {
    TForm main;
    main.setGeometry(40, 60, 500, 400);
    main.show();
    TForm ownerForm;
    ownerForm.setGeometry(700, 300, 300, 200);
    ownerForm.show();
    SetApplicationMainForm(&main);
    TObjectComponent module; // a data module
    const struct {
        TPosition position;
        TComponent* owner;
        QWidget* centredOn;
    } cases[] = {
        {poMainFormCenter, &ownerForm, &main},
        {poMainFormCenter, &module, &main},
        {poOwnerFormCenter, &ownerForm, &ownerForm},
        {poOwnerFormCenter, &module, &main},
    };
    for (const auto& c : cases) {
        TForm form(c.owner);
        form.resize(100, 80);
        form.SetPosition(c.position);
        form.show();
        EXPECT_LE((form.geometry().center() - c.centredOn->frameGeometry().center()).manhattanLength(), 2)
            << int(c.position) << " " << (c.owner == &module ? "module" : "form");
    }
    SetApplicationMainForm(nullptr);
}
