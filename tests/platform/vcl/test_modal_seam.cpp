/*
 * Checks what ShowModal does around a replaceable function that stands in for the modal loop. Each
 * test installs its own callable through ScopedModal, which acts on the shown form and returns,
 * and then checks the modal result.
 */
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Installs a modal-form function for the life of the object.
struct ScopedModal {
    TShowModalFunc old;
    // SetShowModalFunc hands back the function it replaces, which the destructor reinstalls, so
    // nested or later tests find the earlier one.
    explicit ScopedModal(TShowModalFunc fn) : old(SetShowModalFunc(std::move(fn))) {}
    ~ScopedModal() { SetShowModalFunc(old); }
};

} // namespace

TEST(ModalSeam, TheFunctionActsOnTheShownFormAndItsResultIsAnswered) {
    TForm form(nullptr);
    auto* ok = new TButton(&form, &form);
    ok->SetModalResult(mrYes);
    int shown = 0, closed = 0;
    form.OnShow = [&](QObject*) { ++shown; };
    form.OnClose = [&](QObject*, TCloseAction&) { ++closed; };
    bool visibleInside = false;
    {
        ScopedModal seam([&](TForm* f) {
            visibleInside = f->isVisible() && f->isModal();
            // The click only gives the form a result, mrYes; the callable never closes the form
            // itself.
            ok->click();
        });
        EXPECT_EQ(form.ShowModal(), mrYes);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1); // a result closes the form through its handlers, as the loop does
    EXPECT_TRUE(visibleInside);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.isModal());
}

TEST(ModalSeam, ClosingOrDoingNothingAnswersCancelAndAFreedFormIsSurvived) {
    {
        TForm form(nullptr);
        ScopedModal seam([](TForm* f) { f->Close(); });
        EXPECT_EQ(form.ShowModal(), mrCancel);
    }
    {
        TForm form(nullptr);
        ScopedModal seam([](TForm*) {});
        EXPECT_EQ(form.ShowModal(), mrCancel);
    }
    {
        auto* form = new TForm(nullptr);
        // The callable frees the form, so the test neither deletes it again nor reads it after
        // ShowModal.
        ScopedModal seam([](TForm* f) { delete f; });
        EXPECT_EQ(form->ShowModal(), mrCancel);
    }
}
