#pragma once
// The progress gauge: a bar filled to Progress of MinValue..MaxValue in ForeColor, with a statement text
// drawn over it.

#include "platform/vcl/Control.h"

#include <QColor>
#include <QFrame>

namespace vcl {

class TGauge : public QFrame, public TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(QColor ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(QString Statement READ Statement WRITE SetStatement)
public:
    explicit TGauge(TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TGauge() override;
    int MinValue() const { return m_min; }
    void SetMinValue(int v);
    int MaxValue() const { return m_max; }
    void SetMaxValue(int v);
    int Progress() const { return m_progress; }
    void SetProgress(int v);
    QColor ForeColor() const { return m_fore; }
    void SetForeColor(const QColor& v);
    QString Statement() const { return m_statement; }
    void SetStatement(const QString& v);
    // Filled share in whole percent (0 when the range is empty).
    int PercentDone() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    QColor m_fore = Qt::black;
    QString m_statement;
};

} // namespace vcl

using TsGauge = vcl::TGauge;
