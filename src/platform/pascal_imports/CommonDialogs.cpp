/*
 * Runs the print, page setup, colour and find/replace dialogs for script components. The modal
 * Execute methods fill a request, hand it to a replaceable function or to the Qt dialog, and take
 * the result over only when it answers true. The setters swap those functions, which are shared by
 * the whole process. The find and replace window is built on the first Execute and then kept; its
 * widgets are looked up by object name, entries are copied in by Execute and back out when a
 * button is pressed, before the script's event runs.
 */
#include "platform/pascal_imports/CommonDialogs.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Guard.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace psimports {

namespace {

// Shared by TPrintDialog and TPrinterSetupDialog, which differ in the request's Setup flag. While
// it is empty they use Qt's dialog.
TPrintDialogFunc& printFunc() {
    static TPrintDialogFunc fn;
    return fn;
}

TPageSetupDialogFunc& pageSetupFunc() {
    static TPageSetupDialogFunc fn;
    return fn;
}

// Ordinals of TPrintDialogOption, TPrintRange and TPageMeasureUnits.
enum { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
enum { prAllPages, prSelection, prPageNums };
enum { pmDefault, pmMillimeters, pmInches };

// Writes to the request only after the user accepts. With Setup set, just the printer, copies and
// collation go in and come back; the page fields stay untouched.
bool qtPrintDialog(TPrintDialogRequest& r) {
    QPrinter printer;
    if (!r.PrinterName.isEmpty()) printer.setPrinterName(r.PrinterName);
    printer.setCopyCount(r.Copies);
    printer.setCollateCopies(r.Collate);
    QPrintDialog dialog(&printer);
    QAbstractPrintDialog::PrintDialogOptions options;
    if (!r.Setup) {
        if (r.Options & (1 << poPageNums)) options |= QAbstractPrintDialog::PrintPageRange;
        if (r.Options & (1 << poSelection)) options |= QAbstractPrintDialog::PrintSelection;
        // Offered only with poPrintToFile set and poDisablePrintToFile clear: Options 1 offers it,
        // 33 (bits 0 and 5) does not.
        if (!(r.Options & (1 << poDisablePrintToFile)) && (r.Options & (1 << poPrintToFile)))
            options |= QAbstractPrintDialog::PrintToFile;
        options |= QAbstractPrintDialog::PrintCollateCopies;
        // Limits are set only when there is a last page; MinPage 0 with MaxPage 10 becomes 1 to
        // 10.
        if (r.MaxPage > 0) dialog.setMinMax(std::max(1, r.MinPage), r.MaxPage);
        if (r.FromPage > 0 && r.ToPage >= r.FromPage) dialog.setFromTo(r.FromPage, r.ToPage);
        dialog.setPrintRange(r.PrintRange == prSelection  ? QAbstractPrintDialog::Selection
                             : r.PrintRange == prPageNums ? QAbstractPrintDialog::PageRange
                                                          : QAbstractPrintDialog::AllPages);
    }
    // Replaces the dialog's whole option set, so a setup request ends with none.
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted) return false;
    r.PrinterName = printer.printerName();
    r.Copies = printer.copyCount();
    r.Collate = printer.collateCopies();
    if (!r.Setup) {
        r.FromPage = dialog.fromPage();
        r.ToPage = dialog.toPage();
        r.PrintRange = dialog.printRange() == QAbstractPrintDialog::Selection   ? prSelection
                       : dialog.printRange() == QAbstractPrintDialog::PageRange ? prPageNums
                                                                                : prAllPages;
        // The printer has an output file name only when the user chose a file instead of a device.
        r.PrintToFile = !printer.outputFileName().isEmpty();
    }
    return true;
}

// The request's sizes in the unit of its Units.
double unitsPerMillimetre(int units) {
    // An inch is 25.4 mm, so one millimetre is about 39.37 thousandths of an inch, or 100
    // hundredths of a millimetre. Any unit but pmInches counts as millimetres.
    return units == pmInches ? 1000.0 / 25.4 : 100.0;
}

bool qtPageSetupDialog(TPageSetupRequest& r) {
    QPrinter printer;
    const double k = unitsPerMillimetre(r.Units);
    // Four zero margins mean none were given, and the printer keeps its own. Otherwise 2540
    // hundredths and 1000 thousandths of an inch both become 25.4 mm.
    if (r.MarginLeft || r.MarginTop || r.MarginRight || r.MarginBottom)
        printer.setPageMargins(QMarginsF(r.MarginLeft / k, r.MarginTop / k, r.MarginRight / k, r.MarginBottom / k),
                               QPageLayout::Millimeter);
    QPageSetupDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    // The full rectangle is the whole paper, margins included: a width of 210 mm returns as 21000,
    // or as 8268 in thousandths of an inch.
    const QSizeF size = layout.fullRect(QPageLayout::Millimeter).size();
    r.MarginLeft = qRound(m.left() * k);
    r.MarginTop = qRound(m.top() * k);
    r.MarginRight = qRound(m.right() * k);
    r.MarginBottom = qRound(m.bottom() * k);
    r.PageWidth = qRound(size.width() * k);
    r.PageHeight = qRound(size.height() * k);
    return true;
}

} // namespace

// Answers the former function so that a caller can put it back afterwards.
TPrintDialogFunc SetPrintDialogFunc(TPrintDialogFunc fn) {
    return std::exchange(printFunc(), std::move(fn));
}

TPageSetupDialogFunc SetPageSetupDialogFunc(TPageSetupDialogFunc fn) {
    return std::exchange(pageSetupFunc(), std::move(fn));
}

bool TColorDialog::Execute() {
    QColor chosen = Color;
    if (!vcl::SelectColor(chosen)) return false;
    Color = chosen;
    return true;
}

bool TPrintDialog::Execute() {
    // Works on a copy, so a cancelled dialog leaves the script's settings as they were, whatever
    // the function wrote.
    TPrintDialogRequest r = Request;
    r.Setup = false;
    if (!(printFunc() ? printFunc()(r) : qtPrintDialog(r))) return false;
    Request = r;
    return true;
}

bool TPrinterSetupDialog::Execute() {
    TPrintDialogRequest r;
    r.Setup = true;
    r.PrinterName = PrinterName;
    if (!(printFunc() ? printFunc()(r) : qtPrintDialog(r))) return false;
    // Only the printer's name is kept; copies and collation chosen here are dropped with the local
    // request.
    PrinterName = r.PrinterName;
    return true;
}

bool TPageSetupDialog::Execute() {
    TPageSetupRequest r = Request;
    if (!(pageSetupFunc() ? pageSetupFunc()(r) : qtPageSetupDialog(r))) return false;
    Request = r;
    return true;
}

// ---- find and replace ----

TFindDialog::TFindDialog(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TFindDialog::~TFindDialog() {
    // The window has no parent to delete it. The QPointer is null if it was never built or is
    // already gone, and deleting null does nothing.
    delete m_form.data();
}

// Works with or without a window: the stored text is what Execute shows later, and a window
// already built is updated at once.
void TFindDialog::SetFindText(const QString& v) {
    m_findText = v;
    if (m_form)
        if (auto* edit = m_form->findChild<QLineEdit*>(QStringLiteral("FindText"))) edit->setText(v);
}

void TReplaceDialog::SetReplaceText(const QString& v) {
    m_replaceText = v;
    if (Form())
        if (auto* edit = Form()->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))) edit->setText(v);
}

// Makes the window once. The object names given here are the keys by which Execute, Pressed and
// the text setters find the widgets, so they must change together.
void TFindDialog::Build() {
    const bool replace = IsReplace();
    auto* form = new QDialog;
    form->setObjectName(replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    // Its texts in the interface's language, as the other dialogs' are.
    form->setWindowTitle(vcl::DialogText(replace ? QStringLiteral("Değiştir") : QStringLiteral("Bul")));
    // Closing only hides the window, so the next Execute shows the same one again.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* grid = new QGridLayout(form);
    auto* findEdit = new QLineEdit(form);
    findEdit->setObjectName(QStringLiteral("FindText"));
    grid->addWidget(new QLabel(vcl::DialogText(QStringLiteral("Aranan:")), form), 0, 0);
    grid->addWidget(findEdit, 0, 1);
    int row = 1;
    if (replace) {
        auto* replaceEdit = new QLineEdit(form);
        replaceEdit->setObjectName(QStringLiteral("ReplaceText"));
        grid->addWidget(new QLabel(vcl::DialogText(QStringLiteral("Yeni metin:")), form), row, 0);
        grid->addWidget(replaceEdit, row++, 1);
    }
    auto* whole = new QCheckBox(vcl::DialogText(QStringLiteral("Yalnızca tam sözcükler")), form);
    whole->setObjectName(QStringLiteral("WholeWord"));
    auto* matchCase = new QCheckBox(vcl::DialogText(QStringLiteral("Büyük/küçük harfe duyarlı")), form);
    matchCase->setObjectName(QStringLiteral("MatchCase"));
    grid->addWidget(whole, row++, 0, 1, 2);
    grid->addWidget(matchCase, row++, 0, 1, 2);
    if (!replace) {
        auto* direction = new QGroupBox(vcl::DialogText(QStringLiteral("Yön")), form);
        direction->setObjectName(QStringLiteral("Direction"));
        auto* box = new QVBoxLayout(direction);
        auto* up = new QRadioButton(vcl::DialogText(QStringLiteral("Yukarı")), direction);
        up->setObjectName(QStringLiteral("Up"));
        auto* down = new QRadioButton(vcl::DialogText(QStringLiteral("Aşağı")), direction);
        down->setObjectName(QStringLiteral("Down"));
        box->addWidget(up);
        box->addWidget(down);
        grid->addWidget(direction, row++, 0, 1, 2);
    }
    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const QString& caption, TFindOption option) {
        auto* b = new QPushButton(caption, form);
        b->setObjectName(QString::fromLatin1(name));
        // The option is captured by value because the click comes long after Build has returned.
        QObject::connect(b, &QPushButton::clicked, this, [this, option] { Pressed(option); });
        buttons->addWidget(b);
        return b;
    };
    button("Find", vcl::DialogText(QStringLiteral("Sonrakini Bul")), frFindNext)->setDefault(true);
    if (replace) {
        button("Replace", vcl::DialogText(QStringLiteral("Değiştir")), frReplace);
        button("ReplaceAll", vcl::DialogText(QStringLiteral("Tümünü Değiştir")), frReplaceAll);
    }
    auto* cancel = new QPushButton(vcl::DialogText(QStringLiteral("İptal")), form);
    cancel->setObjectName(QStringLiteral("Cancel"));
    // Goes through CloseDialog, so Cancel ends in the same rejected signal as Escape, and OnClose
    // runs from one place.
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { CloseDialog(); });
    buttons->addWidget(cancel);
    buttons->addStretch();
    // Both forms end with row at 4: find has text, two check boxes and direction; replace has a
    // second text instead of the direction. The button column spans them all.
    grid->addLayout(buttons, 0, 2, row, 1);
    QObject::connect(form, &QDialog::rejected, this, [this] { vcl::CallEvent(OnClose, this); });
    m_form = form;
}

bool TFindDialog::Execute() {
    if (!m_form) Build();
    QDialog* form = m_form;
    // A widget the form lacks is skipped; the replace window has no "Direction" box.
    auto show = [form](const char* name, bool hidden, bool disabled) {
        if (QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(name))) {
            w->setVisible(!hidden);
            w->setEnabled(!disabled);
        }
    };
    show("MatchCase", Has(frHideMatchCase), Has(frDisableMatchCase));
    show("WholeWord", Has(frHideWholeWord), Has(frDisableWholeWord));
    show("Direction", Has(frHideUpDown), Has(frDisableUpDown));
    form->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(m_findText);
    if (auto* r = dynamic_cast<TReplaceDialog*>(this))
        form->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText(r->ReplaceText());
    form->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->setChecked(Has(frMatchCase));
    form->findChild<QCheckBox*>(QStringLiteral("WholeWord"))->setChecked(Has(frWholeWord));
    // Both buttons are set because Qt ignores unchecking the checked button of an exclusive group;
    // checking Up is what clears Down.
    if (auto* down = form->findChild<QRadioButton*>(QStringLiteral("Down"))) {
        down->setChecked(Has(frDown));
        form->findChild<QRadioButton*>(QStringLiteral("Up"))->setChecked(!Has(frDown));
    }
    // A negative coordinate, as in the initial -1, leaves the placing to the window system.
    if (m_left >= 0 && m_top >= 0) form->move(m_left, m_top);
    form->show();
    form->raise();
    return true;
}

void TFindDialog::CloseDialog() {
    // A hidden window is not rejected again, so OnClose does not run a second time.
    if (m_form && m_form->isVisible()) m_form->reject();
}

void TFindDialog::Pressed(TFindOption button) {
    QDialog* form = m_form;
    if (!form) return;
    m_findText = form->findChild<QLineEdit*>(QStringLiteral("FindText"))->text();
    Set(frMatchCase, form->findChild<QCheckBox*>(QStringLiteral("MatchCase"))->isChecked());
    Set(frWholeWord, form->findChild<QCheckBox*>(QStringLiteral("WholeWord"))->isChecked());
    if (auto* down = form->findChild<QRadioButton*>(QStringLiteral("Down"))) Set(frDown, down->isChecked());
    // Exactly one of these three ends up set, which tells the handler what button was pressed; the
    // former press is cleared.
    Set(frFindNext, button == frFindNext);
    Set(frReplace, button == frReplace);
    Set(frReplaceAll, button == frReplaceAll);
    if (auto* r = dynamic_cast<TReplaceDialog*>(this)) {
        r->m_replaceText = form->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->text();
        // Both replace buttons run OnReplace alone; find next in a replace dialog falls through to
        // OnFind.
        if (button != frFindNext) {
            vcl::CallEvent(r->OnReplace, this);
            return;
        }
    }
    vcl::CallEvent(OnFind, this);
}

} // namespace psimports
