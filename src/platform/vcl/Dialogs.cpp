#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <mutex>

namespace vcl {

namespace {

struct Seams {
    std::mutex mutex;
    TMessageBoxFunc messageBox;
    TInputQueryFunc inputQuery;
    TSelectDirectoryFunc selectDirectory;
    TFileDialogFunc fileDialog;
};

Seams& seams() {
    static Seams s;
    return s;
}

template <class F> F swapSeam(F Seams::*slot, F fn) {
    std::lock_guard lock(seams().mutex);
    F old = std::move(seams().*slot);
    seams().*slot = std::move(fn);
    return old;
}

template <class F> F seam(F Seams::*slot) {
    std::lock_guard lock(seams().mutex);
    return seams().*slot;
}

int qtMessageBox(const QString& text, const QString& caption, unsigned flags) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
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
    default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Btn& b : buttons)
        box.addButton(b.button);
    const size_t def = (flags & MB_DEFMASK) >> 8;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].button);
    const auto answer = QMessageBox::StandardButton(box.exec());
    for (const Btn& b : buttons)
        if (b.button == answer) return b.id;
    return buttons.size() == 1 ? IDOK : IDCANCEL;
}

bool qtInputQuery(const QString& caption, const QString& prompt, QString& value) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok) value = answer;
    return ok;
}

bool qtSelectDirectory(const QString& caption, const QString& root, QString& directory) {
    const QString start = directory.isEmpty() ? root : directory;
    const QString answer = QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
    if (answer.isEmpty()) return false;
    directory = answer;
    return true;
}

bool qtFileDialog(const TFileDialogRequest& request, QString& fileName) {
    QFileDialog dialog(QApplication::activeWindow(), request.Title, request.InitialDir,
                       QtFilterFromDelphi(request.Filter));
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.DefaultExt.isEmpty()) dialog.setDefaultSuffix(request.DefaultExt);
    const QStringList filters = dialog.nameFilters();
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace

QString QtFilterFromDelphi(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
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

bool TOpenDialog::Execute() {
    QString fileName = m_request.FileName;
    if (!PromptForFileName(m_request, fileName)) return false;
    m_request.FileName = fileName;
    return true;
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
    m_request.Save = true;
}

} // namespace vcl
