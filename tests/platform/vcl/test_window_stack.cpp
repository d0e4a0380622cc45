// Modal windows tied to the window they block (their transient parent), whichever way they are shown, and the
// order of the program's windows where no window manager answers (the offscreen platform): the order they were
// last activated.

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WindowStack.h"

#include "support/ScopedSeam.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace vcl;

namespace {

// Shows the form and makes it the active window.
void ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The transient parent of the modal widget that shows next, taken while it shows; the widget is then closed.
void OnNextModal(QWindow*& parent) {
    QTimer::singleShot(0, [&parent] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        parent = modal->windowHandle() ? modal->windowHandle()->transientParent() : nullptr;
        modal->close();
    });
}

} // namespace

TEST(ModalTies, EveryModalWindowIsTransientForTheWindowItBlocks) {
    TForm main(nullptr);
    main.SetCaption(QStringLiteral("Ana Form"));
    ShowActive(main);

    // A form shown modally (through the seam, as the tests show forms).
    TForm dialog(nullptr);
    QWindow* seen = nullptr;
    {
        const ScopedSeam modal(SetShowModalFunc, [&](TForm* f) {
            seen = f->windowHandle()->transientParent();
            f->Close();
        });
        dialog.ShowModal();
    }
    EXPECT_EQ(seen, main.windowHandle());
    // Hidden again, it is no longer tied: shown as an ordinary window later, it stands on its own.
    EXPECT_EQ(dialog.windowHandle()->transientParent(), nullptr);

    // Its own modal loop.
    seen = nullptr;
    OnNextModal(seen);
    dialog.ShowModal();
    EXPECT_EQ(seen, main.windowHandle());

    // A dialog of the toolkit made without a parent, and the framework's message box.
    seen = nullptr;
    QDialog plain;
    OnNextModal(seen);
    plain.exec();
    EXPECT_EQ(seen, main.windowHandle());
    seen = nullptr;
    OnNextModal(seen);
    MessageBox(QStringLiteral("Kayıt silinsin mi?"), QStringLiteral("Onay"), MB_YESNO);
    EXPECT_EQ(seen, main.windowHandle());

    // A modal window over a modal window is tied to the one it blocks, the window in front.
    QWindow* inner = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* outer = QApplication::activeModalWidget();
        ASSERT_NE(outer, nullptr);
        OnNextModal(inner);
        MessageBox(QStringLiteral("İkinci"), QStringLiteral("Bilgi"), MB_OK);
        EXPECT_EQ(inner, outer->windowHandle());
        outer->close();
    });
    dialog.ShowModal();
    EXPECT_NE(inner, nullptr);
}

// A parent the toolkit already knows stays: the tie is made only where none was given.
TEST(ModalTies, AGivenParentStays) {
    TForm main(nullptr), other(nullptr);
    ShowActive(other);
    ShowActive(main);
    QDialog child(&other);
    QWindow* seen = nullptr;
    OnNextModal(seen);
    child.exec();
    EXPECT_EQ(seen, other.windowHandle());
}

TEST(WindowOrder, WithoutAWindowManagerTheLastActivatedComesFirst) {
    TForm a(nullptr), b(nullptr), c(nullptr);
    ShowActive(a);
    ShowActive(b);
    ShowActive(c);
    ShowActive(b);
    const QList<QWidget*> order = TopLevelWindowsFrontFirst();
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order.mid(0, 3), (QList<QWidget*>{&b, &c, &a}));
}

// The tie never outlives what it names: a blocked window freed while its modal window is up leaves the modal window
// without a parent (not a dangling one), and the next modal window is tied to a window that is still there. A modal
// window shown while the program shows no other window stands on its own.
TEST(ModalTies, FreedOrHiddenOwnersLeaveNoTie) {
    TForm survivor(nullptr);
    ShowActive(survivor);
    auto blocked = std::make_unique<TForm>(nullptr);
    ShowActive(*blocked);
    const QWindow* blockedHandle = blocked->windowHandle();
    TForm dialog(nullptr);
    QWindow* whileUp = nullptr;
    QWindow* afterFree = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_EQ(modal, &dialog);
        whileUp = modal->windowHandle()->transientParent();
        blocked.reset();
        afterFree = modal->windowHandle()->transientParent();
        modal->close();
    });
    dialog.ShowModal();
    EXPECT_EQ(whileUp, blockedHandle);
    EXPECT_EQ(afterFree, nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), nullptr);

    QWindow* next = nullptr;
    OnNextModal(next);
    dialog.ShowModal();
    EXPECT_EQ(next, survivor.windowHandle());

    survivor.hide();
    next = survivor.windowHandle();
    OnNextModal(next);
    QDialog plain;
    plain.exec();
    EXPECT_EQ(next, nullptr);
}

// The platform's dialogs outlive the window they block: freed while they are up, it takes nothing of theirs with it.
TEST(ModalTies, DialogsSurviveTheWindowTheyBlock) {
    const struct {
        const char* what;
        std::function<void()> show;
    } cases[] = {
        {"message box",
         [] { EXPECT_EQ(MessageBox(QStringLiteral("Kayıt silinsin mi?"), QStringLiteral("Onay"), MB_YESNO), IDNO); }},
        {"input box",
         [] {
             QString value = QStringLiteral("eski");
             EXPECT_FALSE(InputQuery(QStringLiteral("Şifre"), QStringLiteral("Şifreyi giriniz"), value));
             EXPECT_EQ(value, QStringLiteral("eski"));
         }},
        {"file dialog",
         [] {
             TFileDialogRequest request;
             QString name;
             EXPECT_FALSE(PromptForFileName(request, name));
         }},
        {"folder dialog",
         [] {
             QString folder;
             EXPECT_FALSE(SelectDirectory(QStringLiteral("Klasör Seçiniz"), QString(), folder));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto blocked = std::make_unique<TForm>(nullptr);
        ShowActive(*blocked);
        QPointer<QWidget> dialog;
        QTimer::singleShot(0, [&] {
            dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            blocked.reset();
            if (dialog) dialog->close();
        });
        c.show();
        EXPECT_EQ(blocked, nullptr);
        EXPECT_EQ(dialog, nullptr); // gone with its call
    }
}
