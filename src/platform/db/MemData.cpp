/*
 * Fills a data set from another one, matching fields by name: CopyStructure() needs it closed, and
 * LoadFromDataSet() opens it if necessary.
 */
#include "platform/db/MemData.h"

namespace db {

TMemoryData::TMemoryData(vcl::TComponent* AOwner) : TDataSet(AOwner) {}

void TMemoryData::EmptyTable() {
    if (!Active()) return;
    Cancel();
    ClearRows();
    Resync();
}

void TMemoryData::CopyStructure(TDataSet* source) {
    CheckInactive();
    for (TField* sf : source->Fields()) {
        // Fields already present are kept, so a repeated call adds no duplicates.
        if (FindField(sf->FieldName())) continue;
        const QMetaObject* cls = sf->metaObject();
        TField* f = TField::Create(cls, this);
        if (!f) continue;
        f->SetFieldName(sf->FieldName());
        f->SetSize(sf->Size());
        f->SetScale(sf->Scale());
        f->SetDisplayLabel(sf->DisplayLabel());
        f->SetDataSet(this);
    }
}

// Adds to the rows already there. Source fields without a namesake here are skipped, and the
// source returns to its bookmarked record afterwards.
void TMemoryData::LoadFromDataSet(TDataSet* source) {
    if (!Active()) Open();
    DisableControls();
    source->DisableControls();
    try {
        const TBookmark bm = source->GetBookmark();
        source->First();
        while (!source->Eof()) {
            Append();
            for (TField* sf : source->Fields())
                if (TField* f = FindField(sf->FieldName())) f->SetValue(sf->Value());
            Post();
            source->Next();
        }
        if (bm) source->GotoBookmark(bm);
    } catch (...) {
        // Both disable calls are paired here too, or an exception would leave the controls
        // disabled.
        source->EnableControls();
        EnableControls();
        throw;
    }
    source->EnableControls();
    EnableControls();
}

} // namespace db
