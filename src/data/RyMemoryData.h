#pragma once
// The family's in-memory table, with an optional currency-sign display.

#include "platform/db/MemData.h"

namespace data {

class TRyMemoryData : public db::TMemoryData {
    Q_OBJECT
public:
    explicit TRyMemoryData(vcl::TComponent* AOwner = nullptr) : db::TMemoryData(AOwner) {}
    // Display text: "TL" is shown as "₺".
    static void GetTLGetText(db::TField* Sender, QString& Text, bool DisplayText);
    // Unit-wide switch (nothing in the family sets it).
    static bool ShowLiraSign;

protected:
    void Loaded() override;
    db::TDataSetNotifyEvent FOldAfterOpen;
};

} // namespace data
