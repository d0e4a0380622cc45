#pragma once
// What the chart form draws beside Qt Charts: the marks (point labels) of every chart kind, the colours of
// single points, the titles of pies, and the whole chart in 3D. The 3D view is a drawing of our own (a parallel
// projection of bars, ribbons, prisms, cubes and thick pies), so it prints and saves like the flat chart and
// needs no OpenGL. The functions here are plain geometry and text; TGrfKatman puts them on the chart.

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QLineF>
#include <QLocale>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <vector>

class QAbstractSeries;
class QChart;

namespace gridchart {

// Chart kinds, in the order of the kind combo.
enum TGrafikTuru { gtCizgi, gtDikeyCubuk, gtYatayCubuk, gtBolge, gtNokta, gtPasta, gtHizliCizgi, gtOk, gtGantt };

// Marks styles, in the order of the marks combo.
enum TIsaretStili {
    isDeger,
    isYuzde,
    isEtiket,
    isEtiketYuzde,
    isEtiketDeger,
    isAralik,
    isToplamYuzde,
    isEtiketToplamYuzde,
    isXDegeri
};

// One series: its title, colour, value format (a display format of the value field), values and the colour of
// each point (the series colour unless points are coloured one by one).
struct TGrfSeri {
    QString Baslik;
    QColor Renk;
    QString Format;
    std::vector<double> Degerler;
    std::vector<QColor> Renkler;
    bool Gorunur = true;
};

struct TGrfVeri {
    QStringList Etiketler;
    std::vector<TGrfSeri> Seriler;
};

// The options of the form as the drawing uses them.
struct TGrfSecenekler {
    int Tur = gtDikeyCubuk;
    bool Eksenler = true;
    bool Isaretler = false;
    bool IsaretSeffaf = false;
    int IsaretStili = isEtiket;
    QColor IsaretZemin = QColor(255, 255, 225);
    QFont IsaretFont;
    QColor IsaretYazi = Qt::black;
    bool Boyut3 = false;
    // Depth in percent of the plot's shorter side (of a pie's radius).
    int Derinlik = 15;
    // Rotation of the chart (elevation of a pie) in degrees; the orthogonal view when Ortogonal.
    int Aci = 0;
    bool Ortogonal = true;
};

// The text of a point's mark by the style.
QString GrfIsaretMetni(const TGrfVeri& veri, int stil, int seri, int nokta);
// A value as the marks write it: the series' display format, "#,##0.###" without one, in the program's number
// settings.
QString GrfSayiMetni(double value, const QString& format);
// The colours of "Çok Renkli", by point.
QColor GrfPaletRengi(int nokta);
// The texts of a category axis, one per point: the axis takes every text once and no empty one, so an empty
// text and a repeated one get characters that are not drawn.
QStringList GrfEksenEtiketleri(const QStringList& etiketler);
// The value range of each point's bar: from 0 to the value; for Gantt from the sum of the values before it to
// that sum with its own value.
std::vector<std::pair<double, double>> GrfCubukAraliklari(const std::vector<double>& degerler, bool gantt);

// A value scale with round steps that holds lo, hi and 0.
struct TGrfOlcek {
    double Min = 0;
    double Max = 1;
    double Adim = 1;
    int Ondalik = 0;
    int Sayi() const;
};
TGrfOlcek GrfOlcekHesapla(double lo, double hi);
// The value of a scale step as the axis writes it.
QString GrfOlcekMetni(const TGrfOlcek& olcek, double value, const QLocale& locale);

// Cells for `adet` pies side by side (in rows when they get too small), each a square centred in its cell.
std::vector<QRectF> GrfPastaHucreleri(const QRectF& alan, int adet);

// One drawn surface: a polygon (or, when not Kapali, a line of width KalemGenislik) of a point of a series.
struct TGrfYuz {
    QPolygonF Kose;
    QColor Dolgu;
    QColor Kenar;
    qreal KalemGenislik = 1;
    bool Kapali = true;
    int Seri = -1;
    int Nokta = -1;
};

// A text of the drawing (axis labels, pie titles) inside its box.
struct TGrfYazi {
    QRectF Kutu;
    QString Metin;
    int Hiza = Qt::AlignCenter;
    bool Baslik = false;
};

// A mark: its box, its text and the point it belongs to (Uc, where its arm starts).
struct TGrfIsaret {
    QPointF Uc;
    QRectF Kutu;
    QString Metin;
    int Seri = -1;
    int Nokta = -1;
};

struct TGrfCizim {
    // The area the drawing covers (filled first in 3D).
    QRectF Alan;
    bool Zemin = false;
    std::vector<TGrfYuz> Duvarlar;
    std::vector<QLineF> Izgara;
    std::vector<TGrfYuz> Yuzler;
    std::vector<TGrfYazi> Yazilar;
    std::vector<TGrfIsaret> Isaretler;
};

// The whole chart in 3D inside `alan`, enlarged by `zoom` around its centre.
TGrfCizim GrfCizim3D(const TGrfVeri& veri, const TGrfSecenekler& secenek, const QRectF& alan, const QLocale& locale,
                     double zoom);
// A mark's box beside `uc`, away from it in direction `yon`.
TGrfIsaret GrfIsaretKutusu(const QPointF& uc, const QPointF& yon, const QString& metin, const QFont& font);
// Moves marks that cover earlier ones away from their points, inside `sinir` where they fit.
void GrfIsaretleriAyir(std::vector<TGrfIsaret>& isaretler, const QRectF& sinir);
// Paints a drawing.
void GrfBoya(QPainter& painter, const TGrfCizim& cizim, const TGrfSecenekler& secenek, const QColor& zemin);
// The series and point drawn at `p` (last drawn first); false when none.
bool GrfNoktaBul(const TGrfCizim& cizim, const QPointF& p, int& seri, int& nokta);

// The layer over a Qt chart. Flat, it draws the marks, the points coloured one by one, the heads of arrows, the
// bars of a Gantt chart and the titles of pies over the chart's own series; in 3D it covers the plot area with the
// 3D drawing. It answers clicks on the points it draws all of (3D, Gantt).
class TGrfKatman : public QGraphicsObject {
    Q_OBJECT
public:
    explicit TGrfKatman(QChart* chart);

    // The data, the options and the chart series of the data's series (null for none).
    void Ayarla(const TGrfVeri& veri, const TGrfSecenekler& secenek, const std::vector<QAbstractSeries*>& seriler);
    // What is drawn now, for the chart's present size.
    TGrfCizim Cizim() const;
    // Pies: the circle of each series (empty for a hidden one), in scene coordinates, before 3D.
    std::vector<QRectF> PastaDaireleri() const;
    const TGrfVeri& Veri() const { return m_veri; }
    const TGrfSecenekler& Secenekler() const { return m_secenek; }

    // Enlargement of the 3D view (the wheel).
    double Zoom = 1.0;
    // A click (cift: a double click) on a point of the 3D view.
    std::function<void(int seri, int nokta, bool cift)> NoktaTiklandi;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // The drawing is all the layer's (3D, Gantt): it answers the clicks on its points.
    bool KendiCizimi() const;
    void Tikla(QGraphicsSceneMouseEvent* event, bool cift);
    TGrfCizim Duz() const;
    void PastaIsaretleri(TGrfCizim& cizim) const;

    QChart* m_chart;
    TGrfVeri m_veri;
    TGrfSecenekler m_secenek;
    std::vector<QAbstractSeries*> m_seriler;
};

} // namespace gridchart
