// The plain routines of HelperRy: TStr, splitting and matching, string lists, controls, frames, folder
// choice, the anonymous thread and the wait that keeps the event loop running.

#include "core/HelperRy.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "support/HangGuard.h"
#include "support/ScopedSeam.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace core;

// Checks the free-standing routines and small classes of the core helpers group by group: cutting
// and splitting text, word search, name lists, control placement, component lookup, folder choice,
// the self-freeing thread and the timed wait. The tests share no data and build what they need
// locally. Controls are handed to a form on the stack and are not deleted by the tests, and the
// folder dialog is swapped for a lambda that answers at once. The thread and wait tests depend on
// the event loop of the thread they run on, so a QCoreApplication must exist before them.
TEST(StrRecord, LeftAndToNumberChain) {
    EXPECT_EQ(TStr(QStringLiteral("s9.02.04-beta")).Left(8).Value, QStringLiteral("s9.02.04"));
    // Only the digits count: the s and the dots of s9.02.04 drop out, and 9, 02 and 04 join to
    // 90204. The argument is the answer for a text that yields no number, like -3 below.
    EXPECT_EQ(TStr(QStringLiteral("s9.02.04-beta")).Left(8).ToNumber(0), 90204);
    EXPECT_EQ(TStr::Implicit(QStringLiteral("ab")).Left(8).Value, QStringLiteral("ab"));
    // QString::left takes a negative count as the whole text, while Left has to give nothing. The
    // comparison with QString() accepts a null text as well as an empty one.
    EXPECT_EQ(TStr(QStringLiteral("ab")).Left(-1).Value, QString());
    EXPECT_EQ(TStr(QStringLiteral("sürüm")).ToNumber(-3), -3);
}

// Whether a piece is empty is judged before trimming, so a piece of blanks stays in the list as an
// empty text even without keepEmpty. The rest after the last delimiter counts only if it has
// characters: "a, b,,c," ends with c in both modes. An empty delimiter does not split, which
// leaves the whole trimmed text as one piece.
TEST(StrSplitting, PiecesWithAndWithoutEmptyOnes) {
    struct Case {
        const char *text, *delimiter;
        bool keepEmpty;
        QStringList expected;
    } cases[] = {
        {"a, b,,c,", ",", false, {"a", "b", "c"}},
        {"a, b,,c,", ",", true, {"a", "b", "", "c"}},
        {"a,  ,b", ",", false, {"a", "", "b"}}, // blanks are a piece, trimmed to nothing
        {",a", ",", true, {"", "a"}},
        {",a", ",", false, {"a"}},
        {"a::b:c", "::", false, {"a", "b:c"}},
        {"  Kontrol Panel  ", "", false, {"Kontrol Panel"}},
        {"", "", false, {}},
        {"", ",", true, {}},
        {"abc", ",", false, {"abc"}},
        {"x,y, ", ",", false, {"x", "y", ""}}, // a rest of blanks is not empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrSplit(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiter), c.keepEmpty), c.expected)
            << c.text << " / " << c.delimiter << " / " << c.keepEmpty;
}

// Unlike StrSplit, the callback gets its pieces untrimmed: " a ,,b" gives " a " with both blanks,
// skips the empty middle piece and ends with "b".
TEST(StrSplitting, ForEachKeepsBlanks) {
    QStringList seen;
    StrForEach(QStringLiteral(" a ,,b"), QStringLiteral(","), [&](const QString& s) { seen << s; });
    EXPECT_EQ(seen, QStringList({QStringLiteral(" a "), QStringLiteral("b")}));
}

TEST(StrMatching, ContainsAnyTextIgnoresCaseOfEveryLetter) {
    const QString text = QStringLiteral("Kontrol Panel");
    EXPECT_TRUE(ContainsAnyText(text, {QStringLiteral("panel"), QStringLiteral("xyz")}));
    EXPECT_TRUE(ContainsAnyText(text, {QStringLiteral("PANEL")}));
    // Folding the case does not fold accents, so ë does not match e.
    EXPECT_FALSE(ContainsAnyText(text, {QStringLiteral("panël")}));
    EXPECT_FALSE(ContainsAnyText(text, QStringList()));
    // Every letter ignores case; a capital I stands for i, ı and İ (texts written with or without Turkish
    // letters), while the small letters i and ı, and the capital İ against ı, stay different letters.
    const struct {
        const char* text;
        const char* word;
        bool found;
    } cases[] = {
        {"Mirlet Vuvuva", "MIRLET", true},
        {"MIRLET VUVUVA", "mirlet", true},
        {"Mirlet Vuvuva", "MİRLET", true},
        {"İnsan Kaynakları", "insan", true},
        {"İnsan Kaynakları", "INSAN", true},
        {"İnsan Kaynakları", "KAYNAKLARI", true},
        {"Mirlet Tartı", "TARTI", true},
        {"Mirlet Tartı", "tarti", false},
        {"Mirlet Tartı", "TARTİ", false},
        {"ışık", "IŞIK", true},
        {"Şube Çağrı Öğe Ülke", "şube çağrı öğe ülke", true},
        {"şube", "ŞUBE", true},
        {"Sube", "şube", false},
        {"Ölçü", "olcu", false},
        {"Éclair", "éCLAIR", true},
        {"Müşteri", "MÜŞTERİ", true},
    };
    // The "x" in front occurs in none of the texts. A match therefore comes from the second word,
    // which also shows that the search goes on after a word that fails.
    for (const auto& c : cases)
        EXPECT_EQ(ContainsAnyText(QString::fromUtf8(c.text), {QStringLiteral("x"), QString::fromUtf8(c.word)}), c.found)
            << c.text << " / " << c.word;
}

// Both routines return the list they were given, which is what lets the calls nest. AddPair
// appends even when the name exists already, so A is there twice.
TEST(StrLists, AddPairAndRemoveNameChain) {
    rtl::TStringList list;
    AddPair(AddPair(list, QStringLiteral("A"), QStringLiteral("1")), QStringLiteral("B"), QStringLiteral("2"));
    AddPair(list, QStringLiteral("A"), QStringLiteral("3"));
    EXPECT_EQ(list.Text(), QStringLiteral("A=1\r\nB=2\r\nA=3\r\n"));
    // The name is compared without case and only the first match goes: A=1 is removed and A=3
    // stays. A name that is not in the list, such as zz, changes nothing.
    RemoveName(RemoveName(list, QStringLiteral("a")), QStringLiteral("zz"));
    EXPECT_EQ(list.Text(), QStringLiteral("B=2\r\nA=3\r\n"));
    list.SetNameValueSeparator(QLatin1Char(':'));
    AddPair(list, QStringLiteral("C"), QStringLiteral("4"));
    // Two entries are left at this point, so index 2 is the new one. It is joined with the list's
    // current separator, not with a fixed equals sign.
    EXPECT_EQ(list.Strings(2), QStringLiteral("C:4"));
}

TEST(StrControls, CenterControlTruncatesHalves) {
    vcl::TForm form;
    form.resize(301, 201);
    auto& panel = *new vcl::TPanel(&form, &form);
    panel.SetAlign(vcl::alTop);
    panel.SetHeight(50);
    panel.SetAlign(vcl::alNone);
    panel.SetAlign(vcl::alTop);
    CenterControl(&panel, &form);
    // Centring has to end the alignment, because an aligned control gets its place from the layout
    // and would not keep the computed position.
    EXPECT_EQ(panel.Align(), vcl::alNone);
    panel.SetBounds(0, 0, 100, 50);
    CenterControl(&panel, &form);
    // Whole-number division drops the half: with a client area of 301 by 201 the position is 201 /
    // 2 = 100 and 151 / 2 = 75.
    EXPECT_EQ(panel.Left(), (form.ClientWidth() - 100) / 2);
    EXPECT_EQ(panel.Top(), (form.ClientHeight() - 50) / 2);
    // A control larger than its container goes to negative positions, truncated towards zero.
    panel.SetBounds(0, 0, form.ClientWidth() + 3, form.ClientHeight() + 5);
    CenterControl(&panel, &form);
    // The differences are -3 and -5, and C++ division gives -1 and -2. Rounding down instead, as a
    // shift would, gives -2 and -3.
    EXPECT_EQ(panel.Left(), -1);
    EXPECT_EQ(panel.Top(), -2);
}

// True locks the redraw and false releases it, so the flag is the opposite of what updatesEnabled
// reports.
TEST(StrControls, RedrawLockAndUnlock) {
    vcl::TForm form;
    auto& panel = *new vcl::TPanel(&form, &form);
    auto& child = *new vcl::TLabel(&form, &panel);
    SetControlRedraw(&panel, true);
    EXPECT_FALSE(panel.updatesEnabled());
    EXPECT_FALSE(child.updatesEnabled()); // a child follows its parent
    SetControlRedraw(&panel, false);
    EXPECT_TRUE(panel.updatesEnabled());
    EXPECT_TRUE(child.updatesEnabled());
    SetControlRedraw(nullptr, true); // nothing happens
    SetControlRedraw(nullptr, false);
}

TEST(StrComponents, FindComponentInFramesSearchesOwnedFramesInOrder) {
    vcl::TForm form;
    auto* label = new vcl::TLabel(&form, &form);
    label->SetName(QStringLiteral("LabelA"));
    auto* frame1 = new vcl::TFrame(&form, &form);
    frame1->SetName(QStringLiteral("Frame1"));
    auto* inner = new vcl::TFrame(frame1, frame1);
    inner->SetName(QStringLiteral("Inner"));
    auto* deep = new vcl::TButton(inner, inner);
    deep->SetName(QStringLiteral("ButtonKaydet"));
    auto* frame2 = new vcl::TFrame(&form, &form);
    frame2->SetName(QStringLiteral("Frame2"));
    auto* second = new vcl::TButton(frame2, frame2);
    // The same name as on the inner frame, so the search has two candidates and its order decides.
    second->SetName(QStringLiteral("ButtonKaydet"));
    auto* onFrame2 = new vcl::TButton(frame2, frame2);
    onFrame2->SetName(QStringLiteral("ButtonIptal"));

    // Names are compared without case, and the owner's own components are searched as well as
    // those on its frames.
    EXPECT_EQ(FindComponentInFrames(&form, QStringLiteral("labela")), label);
    EXPECT_EQ(FindComponentInFrames(&form, QStringLiteral("ButtonKaydet")), deep); // first frame, depth first
    EXPECT_EQ(FindComponentInFrames(&form, QStringLiteral("ButtonIptal")), onFrame2);
    EXPECT_EQ(FindComponentInFrames(&form, QStringLiteral("Yok")), nullptr);
    EXPECT_EQ(FindComponentInFrames(nullptr, QStringLiteral("LabelA")), nullptr);
    // A component of the owner wins over one on a frame.
    auto* own = new vcl::TButton(&form, &form);
    own->SetName(QStringLiteral("ButtonIptal"));
    // The button was created after both frames, so it wins because the owner's own components are
    // searched first, not because of its age.
    EXPECT_EQ(FindComponentInFrames(&form, QStringLiteral("ButtonIptal")), own);
}

// An answer counts only if the dialog was confirmed and the folder exists. The cases break one
// condition at a time, and each then gives an empty text.
TEST(StrDialogs, SelectFolderAnswersOnlyExistingFolders) {
    QTemporaryDir dir;
    QString answer;
    bool confirm = true;
    QString seenCaption, seenStart;
    const ScopedSeam folder(vcl::SetSelectDirectoryFunc,
                            [&](const QString& caption, const QString&, QString& directory) {
                                seenCaption = caption;
                                // The directory parameter works both ways: it brings the start
                                // folder in and takes the choice out, so it must be read before it
                                // is overwritten.
                                seenStart = directory;
                                directory = answer;
                                return confirm;
                            });
    answer = dir.path();
    EXPECT_EQ(SelectFolder(QStringLiteral("Download Klasörü Seçiniz"), QStringLiteral("/tmp"),
                           fdoCreatePrompt | fdoPickFolders),
              dir.path());
    EXPECT_EQ(seenCaption, QStringLiteral("Download Klasörü Seçiniz"));
    EXPECT_EQ(seenStart, QStringLiteral("/tmp"));
    answer = dir.path() + QStringLiteral("/yok");
    EXPECT_EQ(SelectFolder(QStringLiteral("t"), QString()), QString());
    answer = dir.path();
    confirm = false;
    EXPECT_EQ(SelectFolder(QStringLiteral("t"), QString()), QString());
}

// A missing stamp is an ordinary result: the version is an empty text and its number 0, with no
// exception.
TEST(StrVersion, RunningProgramWithoutVersionStampGivesZero) {
    // The test program carries no version stamp.
    EXPECT_EQ(ExeProductVersion(), QString());
    EXPECT_EQ(ExeVersionNumber(QCoreApplication::instance()), 0);
}

TEST(StrThreads, AnonymousThreadRunsOnceOnItsOwnThreadAndFreesItself) {
    // The worker writes these values while the test reads them from another thread, hence the
    // atomics. The semaphore is released last, so both are set once acquire returns.
    std::atomic<int> runs{0};
    std::atomic<bool> otherThread{false};
    QSemaphore done;
    // Nobody owns this pointer. The thread object deletes itself after running, so the test must
    // not delete it and follows its end through the QPointer, which turns null on deletion.
    auto* thread = new TAnonymousThread([&] {
        ++runs;
        otherThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        done.release();
    });
    QPointer<QThread> watch(thread);
    EXPECT_FALSE(thread->isRunning()); // created suspended
    thread->Start();
    // This shows only that the function body is through. The thread itself may still be finishing,
    // which is why the loop below waits for the deletion.
    done.acquire();
    while (watch) // freed through the event loop once finished
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(otherThread);
}

TEST(StrThreads, WaitSecondsKeepsTheEventLoopRunning) {
    int ticks = 0;
    bool queuedRan = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // A queued call does not run here but waits in the event queue. Only an event loop running
    // inside WaitSeconds can set the flag before the check.
    QMetaObject::invokeMethod(
        &timer, [&] { queuedRan = true; }, Qt::QueuedConnection);
    WaitSeconds(1);
    EXPECT_TRUE(queuedRan);
    // A 10 ms timer could tick about a hundred times in one second, but the test asks for one tick
    // only, so a busy machine does not make it fail.
    EXPECT_GT(ticks, 0);
}

TEST(StrThreads, WaitSecondsZeroReturnsWithoutRunningEvents) {
    bool queuedRan = false;
    QObject receiver;
    QMetaObject::invokeMethod(
        &receiver, [&] { queuedRan = true; }, Qt::QueuedConnection);
    WaitSeconds(0);
    EXPECT_FALSE(queuedRan);
    // Running the events now shows that the call was still pending during the zero wait and had
    // not been lost.
    QCoreApplication::processEvents();
    EXPECT_TRUE(queuedRan);
}

TEST(StrThreads, NestedWaitsEachEndOnTheirOwnEvent) {
    // A wait that took another's event, or lost its own, would never end: the guard makes that a failure.
    const HangGuard guard("two nested WaitSeconds");
    std::vector<std::string> ended;
    // The zero timer fires only once the outer wait below processes events, so the inner wait
    // starts on top of the outer one's stack.
    QTimer::singleShot(0, [&] {
        WaitSeconds(2); // runs inside the outer wait, whose event comes first and must leave this one waiting
        ended.push_back("inner");
    });
    WaitSeconds(1);
    ended.push_back("outer");
    // The outer wait is due after about one second, but it cannot return before the inner one has
    // unwound after about two. That is why "inner" comes first.
    EXPECT_EQ(ended, (std::vector<std::string>{"inner", "outer"}));
}
