/*
 * Gives a fixed list of currency fields the lira-sign display after each open, provided the switch
 * was already on when the table was loaded.
 */
#include "data/RyMemoryData.h"

#include "data/RyAdQuery.h"

namespace data {

bool TRyMemoryData::ShowLiraSign = false;

void TRyMemoryData::GetTLGetText(db::TField* Sender, QString& Text, bool DisplayText) {
    TRyAdQuery::GetTLGetText(Sender, Text, DisplayText);
}

void TRyMemoryData::Loaded() {
    db::TMemoryData::Loaded();
    if (!ShowLiraSign) return;
    FOldAfterOpen = AfterOpen;
    AfterOpen = [this](db::TDataSet* ds) {
        // The earlier handler runs first, so the display is set up last.
        if (FOldAfterOpen) FOldAfterOpen(ds);
        GiveTLGetText(this, {QStringLiteral("PARA_SIMGESI"), QStringLiteral("HESAP"), QStringLiteral("SIMGE"),
                             QStringLiteral("HESAP_TURU"), QStringLiteral("PARABIRIMI")});
    };
}

} // namespace data
