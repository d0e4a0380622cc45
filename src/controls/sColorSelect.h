#pragma once
// TsColorSelect: a button that shows a colour and lets the user choose another through the colour dialog.

#include "platform/vcl/Buttons.h"

namespace controls {

class TsColorSelect : public vcl::TBitBtn {
    Q_OBJECT
    Q_PROPERTY(QColor ColorValue READ ColorValue WRITE SetColorValue)
public:
    explicit TsColorSelect(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    QColor ColorValue() const { return m_color; }
    void SetColorValue(const QColor& value);
    // Opens the colour dialog; a chosen colour becomes the value (OnChange), then OnClick.
    void Click() override;

    vcl::TNotifyEvent OnChange;

private:
    QColor m_color = Qt::white;
};

} // namespace controls
