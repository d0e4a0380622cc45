/*
 * Gathers small free-standing helpers for text, dialogs, controls, string lists and waiting.
 * StrSplit and StrForEach both cut text through Pieces; the first trims and returns the pieces,
 * the second hands them over raw. Both ContainsAnyText overloads end in SameLetter, which alone
 * decides whether two letters match. The version number runs from the executable's stamp through
 * TStr to TUtils::StrToNumber. WaitSeconds joins a TAnonymousThread to a local event loop, and the
 * mutex-guarded WaitEvent is what the two threads share.
 */
#include "core/HelperRy_Routines.h"

#include "core/AppPaths.h"
#include "core/HelperRy.h"

#include "platform/rtl/StrCase.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Control.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/win/DriveMap.h"
#include "platform/win/Program.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QWidget>

#include <memory>
#include <mutex>
#include <utility>

namespace core {

// --- TStr ---------------------------------------------------------------------------------------------

qint64 TStr::ToNumber(int ADefault) const {
    // Everything but digits is dropped before reading, so "1.2.3" gives 123 and a minus sign is
    // lost.
    return TUtils::StrToNumber(Value, ADefault);
}

// A negative Count is raised to 0 because QString::left would answer the whole text for it.
TStr TStr::Left(int Count) const {
    return TStr(Value.left(qMax(Count, 0)));
}

// --- splitting and matching ---------------------------------------------------------------------------

// The pieces between delimiters, untrimmed; the rest after the last delimiter only when not empty.
static QStringList Pieces(const QString& Text, const QString& Delimiter, bool KeepEmpty) {
    QStringList pieces;
    // An empty delimiter is found at every position and would never move the search forward, so
    // the whole text becomes the one piece.
    if (Delimiter.isEmpty()) {
        if (!Text.isEmpty()) pieces << Text;
        return pieces;
    }
    qsizetype from = 0;
    for (qsizetype at = Text.indexOf(Delimiter, from); at >= 0; at = Text.indexOf(Delimiter, from)) {
        const QString piece = Text.mid(from, at - from);
        if (KeepEmpty || !piece.isEmpty()) pieces << piece;
        from = at + Delimiter.size();
    }
    if (from < Text.size()) pieces << Text.mid(from);
    return pieces;
}

QStringList StrSplit(const QString& Text, const QString& Delimiter, bool KeepEmpty) {
    QStringList pieces = Pieces(Text, Delimiter, KeepEmpty);
    // Trimming comes after the empty pieces were dropped, so a piece of blanks stays as an empty
    // string: "a; ;b" gives "a", "" and "b".
    for (QString& p : pieces)
        p = p.trimmed();
    return pieces;
}

void StrForEach(const QString& Text, const QString& Delimiter, const std::function<void(const QString&)>& AProc) {
    for (const QString& piece : Pieces(Text, Delimiter, false))
        AProc(piece);
}

// Letters match in either case (Turkish case mapping). The capital I is also what a text written without
// Turkish letters has for İ, so it matches every i; the small letters i and ı, and İ against ı, differ.
static bool SameLetter(QChar a, QChar b) {
    if (a == u'I') std::swap(a, b);
    if (b == u'I') return a == u'I' || a == u'i' || a == u'\u0131' || a == u'\u0130';
    return rtl::AnsiLowerChar(a) == rtl::AnsiLowerChar(b);
}

static bool ContainsLetters(const QString& text, const QString& word) {
    for (qsizetype at = 0; at + word.size() <= text.size(); ++at) {
        qsizetype i = 0;
        while (i < word.size() && SameLetter(text[at + i], word[i]))
            ++i;
        if (i == word.size()) return true;
    }
    return false;
}

bool ContainsAnyText(const QString& Text, const QStringList& Words) {
    for (const QString& word : Words)
        if (ContainsLetters(Text, word)) return true;
    return false;
}

bool ContainsAnyText(const QString& Text, std::initializer_list<QString> Words) {
    return ContainsAnyText(Text, QStringList(Words));
}

// --- folders and controls -----------------------------------------------------------------------------

QString SelectFolder(const QString& Title, const QString& InitialDir, TFileDialogOptions Options) {
    Q_UNUSED(Options);
    QString folder = InitialDir;
    if (!vcl::SelectDirectory(Title, QString(), folder) || folder.isEmpty()) return QString();
    // The translated path serves the existence test alone; the caller gets the folder as the
    // dialog gave it.
    return QFileInfo(win::LocalPath(folder)).isDir() ? folder : QString();
}

void CenterControl(vcl::TControl* Control, vcl::TControl* Container) {
    if (!Control || !Container) return;
    // Alignment goes first, as an aligned control has its place set by the layout. A control wider
    // than the container gets a negative Left: widths 300 in 100 give -100.
    Control->SetAlign(vcl::alNone);
    Control->SetLeft((Container->ClientWidth() - Control->Width()) / 2);
    Control->SetTop((Container->ClientHeight() - Control->Height()) / 2);
}

void SetControlRedraw(QWidget* Control, bool Lock) {
    if (!Control) return;
    if (Lock) {
        Control->setUpdatesEnabled(false);
        return;
    }
    // Locks do not nest: one unlock ends any number of them.
    Control->setUpdatesEnabled(true);
    Control->update();
    for (QWidget* child : Control->findChildren<QWidget*>())
        child->update();
}

vcl::TComponent* FindComponentInFrames(vcl::TComponent* Owner, const QString& AName) {
    if (!Owner) return nullptr;
    if (vcl::TComponent* found = Owner->FindComponent(AName)) return found;
    for (int i = 0; i < Owner->ComponentCount(); ++i) {
        vcl::TComponent* c = Owner->Components(i);
        if (!dynamic_cast<vcl::TFrame*>(c)) continue;
        if (vcl::TComponent* found = FindComponentInFrames(c, AName)) return found;
    }
    return nullptr;
}

// --- the program's version ----------------------------------------------------------------------------

QString ExeProductVersion() {
    return TUtils::ExeVersion(win::ExecutablePath(), QStringLiteral("ProductVersion"));
}

int ExeVersionNumber(QCoreApplication* Application) {
    Q_UNUSED(Application);
    // Going through quint32 keeps the low 32 bits, so 4294967297 becomes 1 and 3000000000 becomes
    // -1294967296.
    return int(qint32(quint32(TStr(ExeProductVersion()).ToNumber(0))));
}

// --- string lists -------------------------------------------------------------------------------------

rtl::TStrings& AddPair(rtl::TStrings& List, const QString& Name, const QString& Value) {
    List.AddPair(Name, Value);
    return List;
}

rtl::TStrings& RemoveName(rtl::TStrings& List, const QString& Name) {
    const int i = List.IndexOfName(Name);
    if (i >= 0) List.Delete(i);
    return List;
}

// --- anonymous thread and the wait --------------------------------------------------------------------

TAnonymousThread::TAnonymousThread(std::function<void()> AProc) : FProc(std::move(AProc)) {
    // Needs an object made with new, and an event loop in the creating thread to carry out the
    // deletion. A thread that is never started never frees itself.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TAnonymousThread::run() {
    if (FProc) FProc();
}

namespace {

// The event of the wait: the sleeping thread signals it; the waiting loop learns of it through a queued call.
struct WaitEvent {
    std::mutex Lock;
    QEventLoop* Loop = nullptr; // cleared by the waiter before its loop goes
};

} // namespace

void WaitSeconds(int AWaitSecond) {
    if (AWaitSecond <= 0) return;
    // Shared ownership lets the sleeping thread outlive this call, as when the application quits
    // and ends the loop early.
    auto event = std::make_shared<WaitEvent>();
    QEventLoop loop;
    event->Loop = &loop;
    const unsigned long ms = (unsigned long)AWaitSecond * 1000;
    auto* thread = new TAnonymousThread([event, ms] {
        QThread::msleep(ms);
        std::lock_guard<std::mutex> guard(event->Lock);
        // Queued, so quit runs in the waiter's thread and is not lost when it is posted before
        // exec begins.
        if (event->Loop) QMetaObject::invokeMethod(event->Loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    thread->Start();
    loop.exec();
    // Under the lock the thread either has posted already or will find nullptr; it cannot reach
    // the loop once it is destroyed.
    std::lock_guard<std::mutex> guard(event->Lock);
    event->Loop = nullptr;
}

} // namespace core
