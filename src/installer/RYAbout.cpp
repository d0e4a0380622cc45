/*
 * Fills a new about form from the component's properties, translates it if a translator is at
 * hand, and shows it modally.
 */
#include "installer/RYAbout.h"

#include "core/FileSearch.h"
#include "installer/AboutU.h"
#include "platform/vcl/ExtCtrls.h"

#include <QVariant>

namespace installer {

TRYAbout::TRYAbout(vcl::TComponent* AOwner) : vcl::TObjectComponent(AOwner) {}

TRYAbout::~TRYAbout() = default;

void TRYAbout::Execute() {
    // The QPointer turns null if the form is destroyed while shown, so the later delete stays
    // harmless.
    QPointer<TAboutF> form = new TAboutF;
    form->RYAbout = this;
    form->LabelTitle->SetCaption(FProgramName);
    form->LabelVersion->SetCaption(FProgramVersion);
    if (!FUyariMetni.isEmpty()) {
        form->PanelUyari->SetCaption(FUyariMetni);
        form->PanelUyari->SetVisible(true);
    }
    form->SetCaption(FCaption);
    // The team is appended to the lines that the form already carries.
    form->MemoEkip->SetLines(form->MemoEkip->Lines() + FTeam);
    // The general component translates with the translator it was handed.
    if (RyGenel)
        if (auto* fs = qobject_cast<core::TFileSearch*>(RyGenel->property("FileSearch").value<QObject*>()))
            fs->DilDosyasiYukle(form, false);
    form->ShowModal();
    delete form.data();
}

} // namespace installer
