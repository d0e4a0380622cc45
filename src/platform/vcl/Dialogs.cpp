/*
 * Each dialog function first looks for an installed replacement and calls it; without one it runs
 * a Qt dialog modally. The Qt versions share one course: the dialog becomes a child of the blocked
 * window, gets its labels through DialogText, and its answer is read only if it still exists after
 * its event loop. They write the caller's in/out argument only when the user accepts. The
 * replacements live in one record behind a mutex, which is held while a function is copied or
 * swapped but not while it runs.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Screen.h"
#include "platform/vcl/Seams.h"
#include "platform/vcl/WindowStack.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>
#include <mutex>
#include <utility>

namespace vcl {

namespace {

struct Seams {
    std::mutex mutex;
    TMessageBoxFunc messageBox;
    TInputQueryFunc inputQuery;
    TSelectDirectoryFunc selectDirectory;
    TFileDialogFunc fileDialog;
    TDialogTextFunc dialogText;
};

// Built at first use, so another source file's static initialisation can already install a
// function here.
Seams& seams() {
    static Seams s;
    return s;
}

// The pointer to member picks the field, so one template serves all the setters. The former
// function is handed back so that a caller can put it back later.
template <class F> F swapSeam(F Seams::*slot, F fn) {
    std::lock_guard lock(seams().mutex);
    F old = std::move(seams().*slot);
    seams().*slot = std::move(fn);
    return old;
}

// Answers a copy, so the lock is released before the caller runs the function. A replacement that
// opens another dialog or installs a function would otherwise lock the same non-recursive mutex
// twice and hang.
template <class F> F seam(F Seams::*slot) {
    std::lock_guard lock(seams().mutex);
    return seams().*slot;
}

const TSeam kDialogTextSeam("vcl: texts of the dialogs", [] { return bool(seam(&Seams::dialogText)); });

// A dialog child of the window it blocks, made on the heap: that window may be freed while the dialog is up and then
// frees it as its child. False once that has happened.
template <class T> class TBlockingDialog {
public:
    template <class... A> explicit TBlockingDialog(A&&... args) : m_dialog(new T(std::forward<A>(args)...)) {}
    // The QPointer is null once the parent has freed the dialog, and deleting null does nothing,
    // so the dialog is not freed twice.
    ~TBlockingDialog() { delete m_dialog.data(); }
    TBlockingDialog(const TBlockingDialog&) = delete;
    TBlockingDialog& operator=(const TBlockingDialog&) = delete;
    T* operator->() const { return m_dialog.data(); }
    T& operator*() const { return *m_dialog; }
    explicit operator bool() const { return !m_dialog.isNull(); }
    // Shown modally: accepted, and still there.
    bool Accepted() { return m_dialog->exec() == QDialog::Accepted && m_dialog; }

private:
    QPointer<T> m_dialog;
};

// The buttons' texts of the system's Turkish message box, whether or not the program loaded Qt's texts; in the
// interface's language when the program's translator has them.
QString ButtonText(QMessageBox::StandardButton button) {
    // The ampersand marks the letter that serves as the keyboard shortcut, and the translator
    // receives the text with it. Buttons not listed here get an empty text, so a new button type
    // needs a case of its own.
    switch (button) {
    case QMessageBox::Ok:
        return DialogText(QStringLiteral("Tamam"));
    case QMessageBox::Cancel:
        return DialogText(QStringLiteral("İptal"));
    case QMessageBox::Yes:
        return DialogText(QStringLiteral("&Evet"));
    case QMessageBox::No:
        return DialogText(QStringLiteral("&Hayır"));
    case QMessageBox::Abort:
        return DialogText(QStringLiteral("&Durdur"));
    case QMessageBox::Retry:
        return DialogText(QStringLiteral("&Yeniden Dene"));
    case QMessageBox::Ignore:
        return DialogText(QStringLiteral("Y&oksay"));
    default:
        return QString();
    }
}

// The flags hold three separate fields. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124: the
// type 0x4 gives Yes and No, the icon 0x20 the question mark, and the default field 0x100 becomes
// index 1, so No is the default button.
int qtMessageBox(const QString& text, const QString& caption, unsigned flags) {
    WatchWindows();
    TBlockingDialog<QMessageBox> box(BlockedWindow());
    box->setWindowTitle(caption);
    box->setText(text);
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        box->setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box->setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box->setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Pairs Qt's button with the Windows answer. The order in the list is the one MB_DEFBUTTON1 to
    // 3 count in; on the screen Qt arranges the buttons by its own rules.
    struct Btn {
        QMessageBox::StandardButton button;
        int id;
    };
    std::vector<Btn> buttons;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    // MB_OK and unknown types both end here, so the list is never empty and buttons.front() below
    // is valid.
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Btn& b : buttons)
        box->addButton(b.button)->setText(ButtonText(b.button));
    // An index past the last button, such as MB_DEFBUTTON3 with only two buttons, sets nothing and
    // leaves the choice to Qt.
    const size_t def = (flags & MB_DEFMASK) >> 8;
    if (def < buttons.size()) box->setDefaultButton(buttons[def].button);
    // The box is at least as wide as its caption, so that the title bar shows it whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(WindowCaptionWidth(&*box, caption), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // Escape, the close button and a box freed with the window it blocks answer Cancel, else No, else Abort, else
    // the only button.
    const Btn escape = [&] {
        for (const int id : {IDCANCEL, IDNO, IDABORT})
            for (const Btn& b : buttons)
                if (b.id == id) return b;
        return buttons.front();
    }();
    // The escape answer is worked out before the box is shown, because its ID is still needed when
    // the box no longer exists afterwards.
    box->setEscapeButton(escape.button);
    // exec() answers the Qt value of the button pressed; the local list turns it back into the
    // Windows ID.
    const auto answer = QMessageBox::StandardButton(box->exec());
    if (box)
        for (const Btn& b : buttons)
            if (b.button == answer) return b.id;
    return escape.id;
}

// Cancelling, or losing the dialog with its window, leaves `value` as it was. An empty text
// confirmed with OK is still a true answer.
bool qtInputQuery(const QString& caption, const QString& prompt, QString& value) {
    WatchWindows();
    TBlockingDialog<QInputDialog> dialog(BlockedWindow());
    dialog->setWindowTitle(caption);
    dialog->setLabelText(prompt);
    dialog->setTextValue(value);
    dialog->setOkButtonText(ButtonText(QMessageBox::Ok));
    dialog->setCancelButtonText(ButtonText(QMessageBox::Cancel));
    if (!dialog.Accepted()) return false;
    value = dialog->textValue();
    return true;
}

// The labels and buttons of a file dialog in Turkish, also where the program loaded no Qt texts (or in the
// interface's language when the translator has them).
void TurkishLabels(QFileDialog& dialog, const QString& accept, const QString& nameLabel) {
    // Callers pass the plain Turkish texts; the translation happens here, so they must not
    // translate them beforehand.
    dialog.setLabelText(QFileDialog::LookIn, DialogText(QStringLiteral("Arama konumu:")));
    dialog.setLabelText(QFileDialog::FileName, DialogText(nameLabel));
    dialog.setLabelText(QFileDialog::FileType, DialogText(QStringLiteral("Dosyaların türü:")));
    dialog.setLabelText(QFileDialog::Accept, DialogText(accept));
    dialog.setLabelText(QFileDialog::Reject, ButtonText(QMessageBox::Cancel));
}

bool qtSelectDirectory(const QString& caption, const QString& root, QString& directory) {
    WatchWindows();
    // A folder already in `directory` wins over `root`. `root` is only a starting place: the user
    // can leave it.
    const QString start = directory.isEmpty() ? root : directory;
    TBlockingDialog<QFileDialog> dialog(BlockedWindow(), caption, start);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    TurkishLabels(*dialog, QStringLiteral("&Seç"), QStringLiteral("Dizin:"));
    DatesInProgramLocale(&*dialog);
    if (!dialog.Accepted() || dialog->selectedFiles().isEmpty()) return false;
    directory = dialog->selectedFiles().constFirst();
    return true;
}

bool qtFileDialog(const TFileDialogRequest& request, QString& fileName) {
    WatchWindows();
    TBlockingDialog<QFileDialog> dialog(BlockedWindow(), request.Title, request.InitialDir,
                                        QtFilterFromDelphi(request.Filter));
    // Saving accepts a name that does not exist yet, while opening insists on an existing file.
    dialog->setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.DefaultExt.isEmpty()) dialog->setDefaultSuffix(request.DefaultExt);
    TurkishLabels(*dialog, request.Save ? QStringLiteral("&Kaydet") : QStringLiteral("&Aç"),
                  QStringLiteral("Dosya a&dı:"));
    // Comes before the filter and the file are chosen: the proxy gives the dialog's views a new
    // model, and a view that changes its model starts with a new, empty selection.
    DatesInProgramLocale(&*dialog);
    const QStringList filters = dialog->nameFilters();
    // The index counts from 1, so 2 picks filters[1]. Zero, a negative number or one past the end
    // keeps the filter Qt starts with.
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.FilterIndex - 1]);
    if (!request.FileName.isEmpty()) dialog->selectFile(request.FileName);
    // An accepted dialog without any file counts as cancelled, which also keeps constFirst() from
    // reading an empty list.
    if (!dialog.Accepted() || dialog->selectedFiles().isEmpty()) return false;
    fileName = dialog->selectedFiles().constFirst();
    return true;
}

} // namespace

namespace {

// The dialog's list with its date column written by the default locale.
class TFileDateProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Column 3 is the modification date in QFileSystemModel. The file model knows only its own
    // indexes, hence mapToSource. Other columns and roles, or another kind of source model, get
    // the unchanged data.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == 3)
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

void DatesInProgramLocale(QFileDialog* dialog) {
    // A native dialog (none on this platform) would ignore it.
    if (!dialog) return;
    // The dialog is the proxy's parent and frees it.
    dialog->setProxyModel(new TFileDateProxy(dialog));
    // Room for the Turkish column titles, whole dates and the places beside the list.
    dialog->resize(std::max(dialog->width(), 820), std::max(dialog->height(), 480));
    const QFontMetrics metrics(dialog->font());
    // "treeView" and "splitter" are object names inside Qt's own dialog. Where a part of that name
    // is not found, its sizing is skipped and the dialog still works.
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // A sample date with two digits in day, month, hour and minute stands for the widest one.
        // The column takes the wider of this date and its title, plus 24 pixels.
        const QString widest = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
        list->header()->resizeSection(3, std::max(metrics.horizontalAdvance(widest),
                                                  metrics.horizontalAdvance(QStringLiteral("Değiştirilme Tarihi"))) +
                                             24);
    }
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter")); splitter && splitter->count() == 2)
        splitter->setSizes({metrics.horizontalAdvance(QStringLiteral("Bilgisayar")) + 60, dialog->width()});
}

// "Text|*.txt;*.log|All|*.*" splits into four parts and becomes "Text (*.txt *.log);;All (*.*)". A
// last description without patterns is dropped, and an empty filter gives an empty text.
QString QtFilterFromDelphi(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns = patterns.trimmed();
        // "PNG Resmi (*.png)": the description already ends with its patterns, which Qt reads from there.
        QString description = parts[i].trimmed();
        // For "Images (*.png;*.jpg)" with the patterns "*.png;*.jpg", the bracket opens at 7 and
        // the text has 20 characters, so 20 - 7 - 2 = 11 characters are compared. They match once
        // semicolons are spaces, and the result is "Images (*.png *.jpg)" instead of showing the
        // patterns twice.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && description.endsWith(QLatin1Char(')'))) {
            QString shown = description.mid(open + 1, description.size() - open - 2);
            shown.replace(QLatin1Char(';'), QLatin1Char(' '));
            if (shown.simplified() == patterns.simplified()) {
                out << description.left(open) + QLatin1Char('(') + patterns + QLatin1Char(')');
                continue;
            }
        }
        // A bracket that holds something else stays part of the description: "Data (old)" with
        // "*.dat" becomes "Data (old) (*.dat)".
        out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString DialogText(const QString& turkish) {
    if (auto fn = seam(&Seams::dialogText)) return fn(turkish);
    return turkish;
}

TDialogTextFunc SetDialogTextFunc(TDialogTextFunc fn) {
    return swapSeam(&Seams::dialogText, std::move(fn));
}

TMessageBoxFunc SetMessageBoxFunc(TMessageBoxFunc fn) {
    return swapSeam(&Seams::messageBox, std::move(fn));
}
TInputQueryFunc SetInputQueryFunc(TInputQueryFunc fn) {
    return swapSeam(&Seams::inputQuery, std::move(fn));
}
TSelectDirectoryFunc SetSelectDirectoryFunc(TSelectDirectoryFunc fn) {
    return swapSeam(&Seams::selectDirectory, std::move(fn));
}
TFileDialogFunc SetFileDialogFunc(TFileDialogFunc fn) {
    return swapSeam(&Seams::fileDialog, std::move(fn));
}

int MessageBox(const QString& text, const QString& caption, unsigned flags) {
    if (auto fn = seam(&Seams::messageBox)) return fn(text, caption, flags);
    return qtMessageBox(text, caption, flags);
}

void ShowMessage(const QString& text) {
    MessageBox(text, QGuiApplication::applicationDisplayName(), MB_OK);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    if (auto fn = seam(&Seams::inputQuery)) return fn(caption, prompt, value);
    return qtInputQuery(caption, prompt, value);
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    QString value = defaultValue;
    // On a refusal the answer is `defaultValue` and not `value`, since an installed function may
    // have changed `value` before answering false.
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}

bool SelectDirectory(const QString& caption, const QString& root, QString& directory) {
    if (auto fn = seam(&Seams::selectDirectory)) return fn(caption, root, directory);
    return qtSelectDirectory(caption, root, directory);
}

bool PromptForFileName(const TFileDialogRequest& request, QString& fileName) {
    if (auto fn = seam(&Seams::fileDialog)) return fn(request, fileName);
    return qtFileDialog(request, fileName);
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TObjectComponent(AOwner) {}

// Works on a copy of the name, so a cancelled dialog keeps the former FileName. After a success
// the chosen file is the starting point of the next call.
bool TOpenDialog::Execute() {
    QString fileName = m_request.FileName;
    if (!PromptForFileName(m_request, fileName)) return false;
    m_request.FileName = fileName;
    return true;
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
    // This flag is the whole difference from an open dialog; qtFileDialog reads it to choose the
    // mode and the button's text.
    m_request.Save = true;
}

} // namespace vcl
