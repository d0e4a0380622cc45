/*
 * Turns chart data into lists of plain shapes, paints them and finds the point under a click. A
 * drawing is first computed as a TGrfCizim, by GrfCizim3D for 3D charts or by TGrfKatman::Duz for
 * flat ones. GrfBoya then paints its lists in a fixed order, and GrfNoktaBul searches them from
 * the top down. TGrfKatman is the chart item that keeps the data and options given to Ayarla and
 * recomputes the drawing for painting and for clicks, so both follow the same geometry. In 3D,
 * nearer objects hide farther ones by painting order alone.
 */
#include "gridchart/RyGrafikCizim.h"

#include "platform/rtl/Convert.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QScatterSeries>
#include <QSet>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace gridchart {

namespace {

constexpr double kDerece = std::numbers::pi / 180.0;
// Length of a mark's arm.
constexpr double kKol = 8.0;

bool PastaTuru(int tur) {
    return tur == gtPasta;
}

bool YatayTur(int tur) {
    return tur == gtYatayCubuk || tur == gtGantt;
}

// Gantt counts as horizontal and so as a bar kind too; code that must treat it differently tests
// gtGantt itself.
bool CubukTuru(int tur) {
    return tur == gtDikeyCubuk || YatayTur(tur);
}

double SeriToplami(const TGrfSeri& s) {
    double t = 0;
    for (double v : s.Degerler)
        t += v;
    return t;
}

// A zero total gives an empty text instead of a division by zero; GrfIsaretMetni then shows the
// label alone.
QString Yuzde(double value, double total) {
    if (total == 0) return QString();
    return QStringLiteral("%") + rtl::FormatFloat(QStringLiteral("##0.##"), value * 100.0 / total);
}

// Renkler may be shorter than the values: a point without a colour of its own takes the series
// colour.
QColor NoktaRengi(const TGrfSeri& s, int nokta) {
    return nokta >= 0 && size_t(nokta) < s.Renkler.size() ? s.Renkler[size_t(nokta)] : s.Renk;
}

// A vector too short to have a direction becomes (0, -1), which is up on the screen, so a mark
// still gets a side to stand on.
QPointF Birim(const QPointF& v) {
    const double len = std::hypot(v.x(), v.y());
    return len > 1e-9 ? v / len : QPointF(0, -1);
}

double Dot(const QPointF& a, const QPointF& b) {
    return a.x() * b.x() + a.y() * b.y();
}

// A parallel projection of the world (X right, Y up, Z away from the viewer) onto the screen, with the
// direction of growing distance from the viewer.
struct Izdusum {
    // Screen steps for one unit of X, Y and Z; the screen's y grows downwards, so ey points to
    // negative y.
    QPointF ex, ey, ez;
    // The direction of growing distance. Uzak is the dot product with it, and a face is seen when
    // its outward normal points against it.
    double wx = 0, wy = 0, wz = 1;
    // Origin and scale, set by Sigdir; until then P projects unscaled around (0, 0).
    QPointF o;
    double s = 1;

    QPointF P(double X, double Y, double Z) const { return o + s * (X * ex + Y * ey + Z * ez); }
    double Uzak(double X, double Y, double Z) const { return X * wx + Y * wy + Z * wz; }
    // A face with this outward normal is seen.
    bool Gorunur(double nx, double ny, double nz) const { return nx * wx + ny * wy + nz * wz < -1e-9; }

    static Izdusum Yap(bool ortogonal, int aci) {
        Izdusum p;
        if (ortogonal) {
            // Oblique view: depth runs up and to the right at 45 degrees, shortened as drawings of boxes do.
            const double k = std::cos(45 * kDerece);
            p.ex = QPointF(1, 0);
            p.ey = QPointF(0, -1);
            p.ez = QPointF(k, -k) * 0.6;
            // With these signs the front (0, 0, -1), the top (0, 1, 0) and the right side (1, 0,
            // 0) of a box are seen, and the three opposite faces are not.
            p.wx = -0.5;
            p.wy = -k;
            p.wz = 0.5;
            return p;
        }
        // Turned about the vertical axis by the rotation, looked at from slightly above.
        const double t = std::clamp(aci, 0, 80) * kDerece;
        const double e = 15 * kDerece;
        p.ex = QPointF(std::cos(t), std::sin(t) * std::sin(e));
        p.ey = QPointF(0, -std::cos(e));
        p.ez = QPointF(std::sin(t), -std::cos(t) * std::sin(e));
        p.wx = -std::sin(t) * std::cos(e);
        p.wy = -std::sin(e);
        p.wz = std::cos(t) * std::cos(e);
        return p;
    }

    // Scales the box W x H x D into `alan` (enlarged by zoom around its centre).
    void Sigdir(double W, double H, double D, const QRectF& alan, double zoom) {
        s = 1;
        o = QPointF();
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose 0 or the full size along each axis, which runs through
            // the eight corners.
            const QPointF q = P(i & 1 ? W : 0, i & 2 ? H : 0, i & 4 ? D : 0);
            x0 = i ? std::min(x0, q.x()) : q.x();
            x1 = i ? std::max(x1, q.x()) : q.x();
            y0 = i ? std::min(y0, q.y()) : q.y();
            y1 = i ? std::max(y1, q.y()) : q.y();
        }
        const QRectF box(QPointF(x0, y0), QPointF(x1, y1));
        const double sx = box.width() > 1e-9 ? alan.width() / box.width() : 1;
        const double sy = box.height() > 1e-9 ? alan.height() / box.height() : 1;
        s = std::max(0.0, std::min(sx, sy)) * zoom;
        // Set last, because the offset that centres the box depends on the final scale.
        o = alan.center() - s * box.center();
    }
};

// Faces drawn together, by their distance from the viewer.
struct Nesne {
    double Uzak = 0;
    std::vector<TGrfYuz> Yuzler;
};

// An invalid dolgu or kenar means no fill or no edge when GrfBoya paints the face. A series or
// point of -1 keeps the face from answering clicks. The remaining fields keep the defaults of
// TGrfYuz.
TGrfYuz Yuz(const QPolygonF& kose, const QColor& dolgu, const QColor& kenar, int seri, int nokta) {
    TGrfYuz y;
    y.Kose = kose;
    y.Dolgu = dolgu;
    y.Kenar = kenar;
    y.Seri = seri;
    y.Nokta = nokta;
    return y;
}

// A box from (x0, y0, z0) to (x1, y1, z1): the faces the viewer sees, lit from above.
Nesne Kutu(const Izdusum& p, double x0, double x1, double y0, double y1, double z0, double z1, const QColor& renk,
           int seri, int nokta) {
    Nesne n;
    // The box is sorted by its centre. Its own faces need no sorting, since the seen faces of a
    // box do not cover one another.
    n.Uzak = p.Uzak((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
    const QColor kenar = renk.darker(160);
    auto face = [&](double nx, double ny, double nz, const QPolygonF& q, const QColor& c) {
        if (p.Gorunur(nx, ny, nz)) n.Yuzler.push_back(Yuz(q, c, kenar, seri, nokta));
    };
    face(0, 0, -1, {p.P(x0, y0, z0), p.P(x1, y0, z0), p.P(x1, y1, z0), p.P(x0, y1, z0)}, renk);
    face(0, 0, 1, {p.P(x0, y0, z1), p.P(x1, y0, z1), p.P(x1, y1, z1), p.P(x0, y1, z1)}, renk.darker(110));
    face(0, 1, 0, {p.P(x0, y1, z0), p.P(x1, y1, z0), p.P(x1, y1, z1), p.P(x0, y1, z1)}, renk.lighter(115));
    face(0, -1, 0, {p.P(x0, y0, z0), p.P(x1, y0, z0), p.P(x1, y0, z1), p.P(x0, y0, z1)}, renk.darker(115));
    face(1, 0, 0, {p.P(x1, y0, z0), p.P(x1, y1, z0), p.P(x1, y1, z1), p.P(x1, y0, z1)}, renk.darker(125));
    face(-1, 0, 0, {p.P(x0, y0, z0), p.P(x0, y1, z0), p.P(x0, y1, z1), p.P(x0, y0, z1)}, renk.darker(125));
    return n;
}

QFont EksenFontu() {
    return QFont();
}

double MetinGenisligi(const QFontMetricsF& fm, const QString& text) {
    return fm.horizontalAdvance(text);
}

void Pasta3D(const TGrfVeri& veri, const TGrfSecenekler& sec, const QRectF& alan, double zoom, TGrfCizim& c);

// Radius of the points of a flat line.
constexpr double kNoktaYaricapi = 3.5;

// The head of the arrow from `a` to `b`, its tip on b; empty when they meet.
QPolygonF OkBasi(const QPointF& a, const QPointF& b) {
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1) return {};
    const QPointF u = d / len;
    const QPointF dik(-u.y(), u.x());
    const QPointF uc = b;
    const double boy = std::min(12.0, len * 0.45);
    const QPointF taban = uc - u * boy;
    return QPolygonF({uc, taban + dik * boy * 0.45, taban - dik * boy * 0.45});
}

// The widest mark box of the shown series (0 without marks).
double EnGenisIsaret(const TGrfVeri& veri, const TGrfSecenekler& sec) {
    if (!sec.Isaretler) return 0;
    const QFontMetricsF fm(sec.IsaretFont);
    double w = 0;
    for (size_t i = 0; i < veri.Seriler.size(); ++i)
        if (veri.Seriler[i].Gorunur)
            for (size_t r = 0; r < veri.Seriler[i].Degerler.size(); ++r)
                w = std::max(w, MetinGenisligi(fm, GrfIsaretMetni(veri, sec.IsaretStili, int(i), int(r))) + 6);
    return w;
}

} // namespace

// ---- texts ----

QString GrfSayiMetni(double value, const QString& format) {
    return rtl::FormatFloat(format.trimmed().isEmpty() ? QStringLiteral("#,##0.###") : format, value);
}

// Indexes out of range give an empty text. The series percentage divides by the sum of the point's
// own series, the overall one by the sum of the visible series: for 30 in a series of 20, 30, 50
// beside a visible series totalling 100, the results are %30 and %15.
QString GrfIsaretMetni(const TGrfVeri& veri, int stil, int seri, int nokta) {
    if (seri < 0 || size_t(seri) >= veri.Seriler.size()) return QString();
    const TGrfSeri& s = veri.Seriler[size_t(seri)];
    if (nokta < 0 || size_t(nokta) >= s.Degerler.size()) return QString();
    const double v = s.Degerler[size_t(nokta)];
    // value() gives an empty string past the end of the list, so a point without a label is marked
    // with its value where the style asks for a label.
    const QString label = veri.Etiketler.value(nokta);
    const QString deger = GrfSayiMetni(v, s.Format);
    double tumu = 0;
    for (const TGrfSeri& other : veri.Seriler)
        if (other.Gorunur) tumu += SeriToplami(other);
    // Joins two parts with a space, but leaves the space out when either part is empty.
    auto ikili = [](const QString& a, const QString& b) {
        return a.isEmpty() ? b : b.isEmpty() ? a : a + QLatin1Char(' ') + b;
    };
    switch (stil) {
    case isDeger:
        return deger;
    case isYuzde:
        return Yuzde(v, SeriToplami(s));
    case isEtiket:
        return label.isEmpty() ? deger : label;
    case isEtiketYuzde:
        return ikili(label, Yuzde(v, SeriToplami(s)));
    case isEtiketDeger:
        return ikili(label, deger);
    case isAralik:
        // The range the point stands for: its label and the series it belongs to.
        return ikili(label, QStringLiteral("(") + s.Baslik + QLatin1Char(')'));
    case isToplamYuzde:
        return Yuzde(v, tumu);
    case isEtiketToplamYuzde:
        return ikili(label, Yuzde(v, tumu));
    case isXDegeri:
        return GrfSayiMetni(nokta, QString());
    default:
        return deger;
    }
}

QColor GrfPaletRengi(int nokta) {
    static const QRgb palet[] = {0xe6194b, 0x3cb44b, 0xffe119, 0x4363d8, 0xf58231, 0x911eb4, 0x42d4f4, 0xf032e6,
                                 0xbfef45, 0xfabed4, 0x469990, 0xdcbeff, 0x9a6324, 0xfffac8, 0x800000, 0xaaffc3};
    const int n = int(std::size(palet));
    // The double remainder keeps the index within the 16 colours for negative numbers too: 16
    // gives colour 0 and -1 gives colour 15.
    return QColor(palet[((nokta % n) + n) % n]);
}

// Makes the labels distinct without a visible change by adding zero width spaces until a text is
// new. "A", "A" becomes "A" and "A" plus one space; two empty labels become one and two such
// spaces. Order and count stay as they were, so indexes still match the points.
QStringList GrfEksenEtiketleri(const QStringList& etiketler) {
    const QChar bos(0x200B); // zero width space
    QStringList out;
    QSet<QString> kullanilan;
    for (const QString& e : etiketler) {
        QString t = e.isEmpty() ? QString(bos) : e;
        while (kullanilan.contains(t))
            t += bos;
        kullanilan.insert(t);
        out << t;
    }
    return out;
}

// Start and end of each point's bar. For 3, 5, -2 the plain ranges are (0, 3), (0, 5), (0, -2);
// for Gantt they follow one another as (0, 3), (3, 8), (8, 6). The end may lie below the start, so
// users of the ranges must order the two themselves.
std::vector<std::pair<double, double>> GrfCubukAraliklari(const std::vector<double>& degerler, bool gantt) {
    std::vector<std::pair<double, double>> out;
    double toplam = 0;
    for (double v : degerler) {
        out.emplace_back(toplam, toplam + v);
        if (gantt) toplam += v;
    }
    return out;
}

// ---- scale ----

int TGrfOlcek::Sayi() const {
    // The number of ticks with both ends counted: 0 to 100 in steps of 20 gives 6. Rounding
    // absorbs the small error of the division, and without a step just the two ends remain.
    return Adim > 0 ? int(std::llround((Max - Min) / Adim)) + 1 : 2;
}

// Picks a round step near a fifth of the range and widens both ends to whole steps. For 0 to 87
// the raw step 17.4 is 1.74 times 10, rounded up to 2, so the step is 20 and the scale ends at
// 100. Limits that are not finite return the default scale.
TGrfOlcek GrfOlcekHesapla(double lo, double hi) {
    TGrfOlcek o;
    if (!std::isfinite(lo) || !std::isfinite(hi)) return o;
    // Zero is always part of the scale, since bars and areas stand on it.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    // Without this the logarithm below would be taken of 0. Data of zeros alone get the range 0 to
    // 1, which ends as 0 to 1.2 in steps of 0.2.
    if (hi - lo < 1e-12) hi = lo + 1;
    const double kaba = (hi - lo) / 5.0;
    const double kuvvet = std::pow(10.0, std::floor(std::log10(kaba)));
    const double oran = kaba / kuvvet;
    const double adim = (oran <= 1 ? 1 : oran <= 2 ? 2 : oran <= 2.5 ? 2.5 : oran <= 5 ? 5 : 10) * kuvvet;
    o.Adim = adim;
    // The 1e-9 keeps a limit that lies on a step, but is off by rounding, from being moved out by
    // a whole extra step.
    o.Min = std::floor(lo / adim + 1e-9) * adim;
    o.Max = std::ceil(hi / adim - 1e-9) * adim;
    // Room above the highest value for its mark.
    if (hi > 0 && o.Max - hi < adim * 1e-9) o.Max += adim;
    if (o.Min == 0) o.Min = 0; // no "-0"
    o.Ondalik = 0;
    // Counts the decimals needed to write the step exactly: 20 needs 0, 2.5 needs 1 and 0.25 needs
    // 2. The limit of 10 ends the loop for steps that never come out whole.
    while (o.Ondalik < 10) {
        const double olcekli = adim * std::pow(10.0, o.Ondalik);
        if (std::abs(olcekli - std::round(olcekli)) < 1e-6) break;
        ++o.Ondalik;
    }
    return o;
}

QString GrfOlcekMetni(const TGrfOlcek& olcek, double value, const QLocale& locale) {
    // A tick computed as Min + t * Adim can miss zero by a rounding error, and a tiny negative
    // value would be written as "-0".
    if (std::abs(value) < olcek.Adim * 1e-9) value = 0;
    return locale.toString(value, 'f', olcek.Ondalik);
}

// ---- pies ----

std::vector<QRectF> GrfPastaHucreleri(const QRectF& alan, int adet) {
    std::vector<QRectF> out;
    if (adet <= 0 || alan.isEmpty()) return out;
    int best = 1;
    double bestSize = -1;
    for (int cols = 1; cols <= adet; ++cols) {
        const int rows = (adet + cols - 1) / cols;
        const double size = std::min(alan.width() / cols, alan.height() / rows);
        if (size > bestSize + 1e-9) {
            bestSize = size;
            best = cols;
        }
    }
    const int rows = (adet + best - 1) / best;
    const double w = alan.width() / best, h = alan.height() / rows;
    for (int i = 0; i < adet; ++i) {
        const int row = i / best, col = i % best;
        // A last row with fewer pies is centred.
        const int inRow = std::min(best, adet - row * best);
        // In the example the last row holds two cells of 100, so it starts (300 - 200) / 2 = 50
        // from the left.
        const double left = alan.left() + (alan.width() - inRow * w) / 2 + col * w;
        out.emplace_back(left, alan.top() + row * h, w, h);
    }
    return out;
}

// ---- marks ----

TGrfIsaret GrfIsaretKutusu(const QPointF& uc, const QPointF& yon, const QString& metin, const QFont& font) {
    const QFontMetricsF fm(font);
    const QSizeF size(MetinGenisligi(fm, metin) + 6, fm.height() + 2);
    const QPointF d = Birim(yon);
    // The box's centre lies on the ray, far enough for the box to clear the point.
    const double extent = std::abs(d.x()) * size.width() / 2 + std::abs(d.y()) * size.height() / 2;
    const QPointF centre = uc + d * (kKol + extent);
    TGrfIsaret m;
    m.Uc = uc;
    m.Metin = metin;
    m.Kutu = QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    return m;
}

// Places the marks in list order: each is moved into the bounds, then shifted vertically until it
// clears the marks before it. Earlier marks no longer move, so the order of the list decides which
// ones keep their places.
void GrfIsaretleriAyir(std::vector<TGrfIsaret>& isaretler, const QRectF& sinir) {
    for (size_t i = 0; i < isaretler.size(); ++i) {
        QRectF& k = isaretler[i].Kutu;
        // Inside the bounds where it fits.
        if (k.width() <= sinir.width()) {
            if (k.left() < sinir.left()) k.moveLeft(sinir.left());
            if (k.right() > sinir.right()) k.moveRight(sinir.right());
        }
        if (k.height() <= sinir.height()) {
            if (k.top() < sinir.top()) k.moveTop(sinir.top());
            if (k.bottom() > sinir.bottom()) k.moveBottom(sinir.bottom());
        }
        // The direction is chosen once, away from the marked point, and kept for all shifts.
        // Choosing it again on each pass could send a box back and forth between two neighbours.
        const double yon = k.center().y() >= isaretler[i].Uc.y() ? 1.0 : -1.0;
        for (int adim = 0; adim < 40; ++adim) {
            const TGrfIsaret* carpan = nullptr;
            for (size_t j = 0; j < i && !carpan; ++j)
                if (isaretler[j].Kutu.intersects(k)) carpan = &isaretler[j];
            if (!carpan) break;
            const QRectF& o = carpan->Kutu;
            // Ends one pixel clear of the box that was hit: moving up from a box whose top is at
            // 50, the new bottom is 49. The next pass tests the earlier marks again, as the shift
            // may have run into another one.
            k.translate(0, yon > 0 ? o.bottom() - k.top() + 1 : o.top() - k.bottom() - 1);
        }
    }
}

// ---- 3D ----

namespace {

// Draws each visible series as a pie in its own cell: a cap, the side pieces that can be seen, a
// title and the marks. Spreading the marks apart is left to GrfCizim3D, once the marks of all pies
// are in the list.
void Pasta3D(const TGrfVeri& veri, const TGrfSecenekler& sec, const QRectF& alan, double zoom, TGrfCizim& c) {
    std::vector<int> gorunen;
    for (size_t i = 0; i < veri.Seriler.size(); ++i)
        if (veri.Seriler[i].Gorunur) gorunen.push_back(int(i));
    const QFontMetricsF fm(EksenFontu());
    const QFontMetricsF mfm(sec.IsaretFont);
    const double markW = EnGenisIsaret(veri, sec);
    const double markH = sec.Isaretler ? mfm.height() + 2 : 0;
    const std::vector<QRectF> cells = GrfPastaHucreleri(alan, int(gorunen.size()));
    // An area too small for cells gives an empty list, and indexing it below would run past its
    // end.
    if (cells.size() != gorunen.size()) return;
    const bool orto = sec.Ortogonal;
    const double psi = std::clamp(sec.Aci, 0, 75) * kDerece;
    // Thickness as a part of the radius: a depth of 20 gives 0.3.
    const double p = std::max(0, sec.Derinlik) / 100.0 * 1.5;
    const double k = std::cos(45 * kDerece);
    for (size_t pi = 0; pi < gorunen.size(); ++pi) {
        const int si = gorunen[pi];
        const TGrfSeri& s = veri.Seriler[size_t(si)];
        const QRectF cell = cells[pi];
        const double th = fm.height() + 4;
        TGrfYazi title;
        title.Kutu = QRectF(cell.left(), cell.top(), cell.width(), th);
        title.Metin = s.Baslik;
        title.Baslik = true;
        const double padX = sec.Isaretler ? markW + kKol + 4 : 4;
        const double padY = sec.Isaretler ? markH + kKol + 4 : 4;
        QRectF body = cell.adjusted(padX, th + padY, -padX, -padY);
        // When the margins for marks leave too little room, the pie takes nearly the whole cell
        // and the marks may overlap it.
        if (body.width() < 20 || body.height() < 20) body = cell.adjusted(2, th, -2, -2);
        // Radius, the cap's two axes and the thickness, fitted into the body.
        double r;
        // a and b are the screen vectors of the cap's radius to the right and to the top; d leads
        // from the front cap to the back edge.
        QPointF a, b, d, centre;
        if (orto) {
            // The pie is 2r across and its depth adds p * k * r in both directions. A 200 x 200
            // body with p = 0.3 gives 200 / 2.21, a radius of about 90.
            r = std::max(1.0, std::min(body.width(), body.height()) / (2 + p * k));
            d = QPointF(k, -k) * (p * r);
            a = QPointF(r, 0);
            b = QPointF(0, -r);
            centre = body.center() - d / 2;
        } else {
            // Tilting flattens the cap to 2 * cos(psi) radii and shows p * sin(psi) radii of the
            // side; the radius must fit the sum into the height. At psi = 0 the pie is a plain
            // circle with no side.
            const double need = 2 * std::cos(psi) + p * std::sin(psi);
            r = std::max(1.0, std::min(body.width() / 2, body.height() / std::max(0.1, need)));
            a = QPointF(r, 0);
            b = QPointF(0, -r * std::cos(psi));
            d = QPointF(0, p * r * std::sin(psi));
            centre = QPointF(body.center().x(), body.center().y() - (p * r * std::sin(psi)) / 2);
        }
        const QPointF mid = alan.center();
        // Zooming works from the centre of the whole area and not of each cell, so several pies
        // move apart as they grow.
        centre = mid + (centre - mid) * zoom;
        a *= zoom;
        b *= zoom;
        d *= zoom;
        // The title just above the pie and its marks.
        const double tepe = centre.y() - std::abs(b.y()) + std::min(0.0, d.y());
        title.Kutu.moveBottom(tepe - (sec.Isaretler ? markH + kKol : 0) - 4);
        c.Yazilar.push_back(title);

        // A point on the rim, with the angle running clockwise from the top and t from 0 on the
        // cap to 1 at the back edge.
        auto Q = [&](double alfa, double t) { return centre + std::sin(alfa) * a + std::cos(alfa) * b + t * d; };
        auto normal = [&](double alfa) { return std::sin(alfa) * a + std::cos(alfa) * b; };
        double total = 0;
        for (double v : s.Degerler)
            if (v > 0) total += v;
        // Values of zero or below get no slice. A series without a positive value keeps its title,
        // which is already in the list, and draws nothing more.
        if (total <= 0) continue;
        std::vector<TGrfYuz> yanlar, kapaklar;
        double start = 0;
        for (size_t r2 = 0; r2 < s.Degerler.size(); ++r2) {
            const double v = s.Degerler[r2];
            if (v <= 0) continue;
            const double span = v / total * 360.0;
            // One piece for about 3 degrees, so the rim looks round: a quarter slice has 30
            // pieces. Thin slices still get two.
            const int steps = std::max(2, int(std::ceil(span / 3.0)));
            const QColor renk = NoktaRengi(s, int(r2));
            QPolygonF cap;
            cap << centre;
            for (int i = 0; i <= steps; ++i)
                cap << Q((start + span * i / steps) * kDerece, 0);
            kapaklar.push_back(Yuz(cap, renk, renk.darker(150), si, int(r2)));
            if (d.manhattanLength() > 0.5)
                for (int i = 0; i < steps; ++i) {
                    const double a0 = (start + span * i / steps) * kDerece;
                    const double a1 = (start + span * (i + 1) / steps) * kDerece;
                    // The side shows only where the rim faces the way the thickness runs;
                    // elsewhere it lies behind the cap.
                    if (Dot(normal((a0 + a1) / 2), d) <= 0) continue;
                    const QColor yan = renk.darker(135);
                    yanlar.push_back(Yuz({Q(a0, 0), Q(a1, 0), Q(a1, 1), Q(a0, 1)}, yan, yan, si, int(r2)));
                }
            if (sec.Isaretler) {
                const double am = (start + span / 2) * kDerece;
                const QPointF n = normal(am);
                QPointF uc = Q(am, 0);
                // Where the side is seen, the arm starts from its outer edge and so does not cross
                // it.
                if (Dot(n, d) > 0) uc += d;
                TGrfIsaret m =
                    GrfIsaretKutusu(uc, n, GrfIsaretMetni(veri, sec.IsaretStili, si, int(r2)), sec.IsaretFont);
                m.Seri = si;
                m.Nokta = int(r2);
                c.Isaretler.push_back(m);
            }
            start += span;
        }
        // Sides first, then caps, so the caps cover the inner edges of the sides. GrfNoktaBul
        // searches backwards and therefore finds a cap before a side.
        c.Yuzler.insert(c.Yuzler.end(), yanlar.begin(), yanlar.end());
        c.Yuzler.insert(c.Yuzler.end(), kapaklar.begin(), kapaklar.end());
    }
}

} // namespace

// Computes the whole 3D drawing in this order: value ranges and scale, margins for texts,
// projection, walls with grid and labels, then the objects sorted by distance and the marks. The
// box has X to the right, Y up and Z to the back; horizontal kinds put the values on X and the
// categories on Y. Hidden series take no room, and points beyond the labels are not drawn.
TGrfCizim GrfCizim3D(const TGrfVeri& veri, const TGrfSecenekler& sec, const QRectF& alan, const QLocale& locale,
                     double zoom) {
    TGrfCizim c;
    c.Alan = alan;
    // Has GrfBoya fill the area first, which hides the chart's own series beneath. It is set
    // before the early returns, so an empty drawing covers them too.
    c.Zemin = true;
    std::vector<int> gorunen;
    for (size_t i = 0; i < veri.Seriler.size(); ++i)
        if (veri.Seriler[i].Gorunur) gorunen.push_back(int(i));
    const int n = int(veri.Etiketler.size());
    if (gorunen.empty() || n == 0 || alan.width() < 10 || alan.height() < 10) return c;
    if (PastaTuru(sec.Tur)) {
        Pasta3D(veri, sec, alan, zoom, c);
        GrfIsaretleriAyir(c.Isaretler, alan);
        return c;
    }
    const bool yatay = YatayTur(sec.Tur);
    const bool gantt = sec.Tur == gtGantt;
    // The value range a point's bar covers: from 0, or for Gantt from where the point before it ended.
    std::vector<std::vector<std::pair<double, double>>> araliklar(veri.Seriler.size());
    double lo = 0, hi = 0;
    for (int i : gorunen) {
        araliklar[size_t(i)] = GrfCubukAraliklari(veri.Seriler[size_t(i)].Degerler, gantt);
        for (const auto& [a, b] : araliklar[size_t(i)]) {
            lo = std::min({lo, a, b});
            hi = std::max({hi, a, b});
        }
    }
    const TGrfOlcek olcek = GrfOlcekHesapla(lo, hi);
    const QFontMetricsF fm(EksenFontu());
    const QFontMetricsF mfm(sec.IsaretFont);
    double degerW = 0, etiketW = 0;
    for (int t = 0; t < olcek.Sayi(); ++t)
        degerW = std::max(degerW, MetinGenisligi(fm, GrfOlcekMetni(olcek, olcek.Min + t * olcek.Adim, locale)));
    for (const QString& e : veri.Etiketler)
        etiketW = std::max(etiketW, MetinGenisligi(fm, e));
    const double markW = yatay ? EnGenisIsaret(veri, sec) : 0;
    // Long category names may take at most a third of the width, so some room for the bars
    // remains.
    const double left = sec.Eksenler ? (yatay ? std::min(etiketW, alan.width() / 3) : degerW) + 8 : 4;
    const double bottom = sec.Eksenler ? fm.height() + 6 : 4;
    const double top = sec.Isaretler ? mfm.height() + kKol + 4 : 6;
    const double right = sec.Isaretler && yatay ? markW + kKol + 4 : 8;
    const QRectF inner = alan.adjusted(left, top, -right, -bottom);
    if (inner.width() < 10 || inner.height() < 10) return c;
    const double W = inner.width(), H = inner.height();
    const double D = std::max(0, sec.Derinlik) / 100.0 * std::min(W, H);
    Izdusum p = Izdusum::Yap(sec.Ortogonal, sec.Aci);
    p.Sigdir(W, H, D, inner, zoom);

    const double uzunluk = yatay ? W : H;
    // From a value to a position along the value axis: with a scale of 0 to 100 and a length of
    // 200, 25 lands at 50.
    auto val = [&](double v) { return (v - olcek.Min) / (olcek.Max - olcek.Min) * uzunluk; };
    const double base = val(std::clamp(0.0, olcek.Min, olcek.Max));
    const double cw = (yatay ? H : W) / n;
    // The place of a point along the categories: a Gantt chart lists its points (and its series) from the top.
    auto sira = [&](int r) { return gantt ? n - 1 - r : r; };
    auto cat = [&](int r) { return (sira(r) + 0.5) * cw; };
    // A point of the drawing by its category position and value.
    auto at = [&](double kat, double deger, double z) { return yatay ? p.P(deger, kat, z) : p.P(kat, deger, z); };

    // Walls, grid and axis texts.
    if (sec.Eksenler) {
        const QColor kenar(176, 176, 176);
        c.Duvarlar.push_back(
            Yuz({p.P(0, 0, D), p.P(W, 0, D), p.P(W, H, D), p.P(0, H, D)}, QColor(243, 243, 243), kenar, -1, -1));
        c.Duvarlar.push_back(
            Yuz({p.P(0, 0, 0), p.P(W, 0, 0), p.P(W, 0, D), p.P(0, 0, D)}, QColor(230, 230, 230), kenar, -1, -1));
        // The left wall's inside is seen when the chart is turned.
        const bool solDuvar = p.Gorunur(1, 0, 0);
        if (solDuvar)
            c.Duvarlar.push_back(
                Yuz({p.P(0, 0, 0), p.P(0, 0, D), p.P(0, H, D), p.P(0, H, 0)}, QColor(236, 236, 236), kenar, -1, -1));
        const double h = fm.height();
        for (int t = 0; t < olcek.Sayi(); ++t) {
            const double value = olcek.Min + t * olcek.Adim;
            const double q = val(value);
            TGrfYazi yazi;
            yazi.Metin = GrfOlcekMetni(olcek, value, locale);
            const double w = MetinGenisligi(fm, yazi.Metin) + 2;
            if (yatay) {
                c.Izgara.emplace_back(p.P(q, 0, D), p.P(q, H, D));
                c.Izgara.emplace_back(p.P(q, 0, 0), p.P(q, 0, D));
                const QPointF at0 = p.P(q, 0, 0);
                yazi.Kutu = QRectF(at0.x() - w / 2, at0.y() + 3, w, h);
                yazi.Hiza = Qt::AlignHCenter | Qt::AlignTop;
            } else {
                c.Izgara.emplace_back(p.P(0, q, D), p.P(W, q, D));
                if (solDuvar) c.Izgara.emplace_back(p.P(0, q, 0), p.P(0, q, D));
                const QPointF at0 = p.P(0, q, 0);
                yazi.Kutu = QRectF(at0.x() - 6 - w, at0.y() - h / 2, w, h);
                yazi.Hiza = Qt::AlignRight | Qt::AlignVCenter;
            }
            c.Yazilar.push_back(yazi);
        }
        QRectF onceki;
        for (int r = 0; r < n; ++r) {
            TGrfYazi yazi;
            yazi.Metin = veri.Etiketler[r];
            const double w = MetinGenisligi(fm, yazi.Metin) + 2;
            if (yatay) {
                const QPointF at0 = p.P(0, cat(r), 0);
                yazi.Kutu = QRectF(at0.x() - 6 - w, at0.y() - h / 2, w, h);
                yazi.Hiza = Qt::AlignRight | Qt::AlignVCenter;
            } else {
                const QPointF at0 = p.P(cat(r), 0, 0);
                yazi.Kutu = QRectF(at0.x() - w / 2, at0.y() + 3, w, h);
                yazi.Hiza = Qt::AlignHCenter | Qt::AlignTop;
            }
            // Labels that would cover the one before are left out.
            if (!onceki.isNull() && yazi.Kutu.intersects(onceki)) continue;
            onceki = yazi.Kutu;
            c.Yazilar.push_back(yazi);
        }
    }

    std::vector<Nesne> nesneler;
    std::vector<TGrfIsaret> isaretler;
    auto isaret = [&](int si, int r, const QPointF& uc, const QPointF& yon) {
        if (!sec.Isaretler) return;
        TGrfIsaret m = GrfIsaretKutusu(uc, yon, GrfIsaretMetni(veri, sec.IsaretStili, si, r), sec.IsaretFont);
        m.Seri = si;
        m.Nokta = r;
        isaretler.push_back(m);
    };
    const int m = int(gorunen.size());
    if (CubukTuru(sec.Tur)) {
        // The bars of a category share 70% of its width, with 15% free on either side.
        const double gw = 0.7 * cw;
        // A bar is at most as deep as its category's bars are wide together.
        const double derin = std::min(D, gw);
        for (int k = 0; k < m; ++k) {
            const int si = gorunen[size_t(k)];
            const TGrfSeri& s = veri.Seriler[size_t(si)];
            // Gantt rows count from the top while Y grows upwards, so the order of the series is
            // turned round along with the points.
            const int yer = gantt ? m - 1 - k : k;
            for (int r = 0; r < n && size_t(r) < s.Degerler.size(); ++r) {
                // With a category width of 100 and two series, the second bar of the first
                // category runs from 15 + 35 = 50 to 82.2; the factor 0.92 leaves a gap between
                // neighbours.
                const double a0 = sira(r) * cw + 0.15 * cw + yer * gw / m;
                const double a1 = a0 + gw / m * 0.92;
                const double bas = val(araliklar[size_t(si)][size_t(r)].first);
                const double v = val(araliklar[size_t(si)][size_t(r)].second);
                // Kutu needs its limits in rising order, or the faces would be built on the wrong
                // sides; negative values end below their start.
                const double v0 = std::min(bas, v), v1 = std::max(bas, v);
                const QColor renk = NoktaRengi(s, r);
                nesneler.push_back(yatay ? Kutu(p, v0, v1, a0, a1, 0, derin, renk, si, r)
                                         : Kutu(p, a0, a1, v0, v1, 0, derin, renk, si, r));
                const bool negatif = v < bas;
                // The mark belongs to the end of the value. Upright bars use the back edge on top
                // and the front edge below, which are the outermost on the screen, so the arm does
                // not cross the bar.
                if (yatay)
                    isaret(si, r, p.P(negatif ? v0 : v1, (a0 + a1) / 2, derin), QPointF(negatif ? -1 : 1, 0));
                else
                    isaret(si, r, p.P((a0 + a1) / 2, negatif ? v0 : v1, negatif ? 0 : derin),
                           QPointF(0, negatif ? 1 : -1));
            }
        }
    } else {
        // One slot of the depth per series, the first in front.
        for (int k = 0; k < m; ++k) {
            const int si = gorunen[size_t(k)];
            const TGrfSeri& s = veri.Seriler[size_t(si)];
            const double slot = D / m;
            // The middle 60% of the slot, which leaves gaps between the series: with a depth of 50
            // and two series they lie at 5 to 20 and 30 to 45.
            const double z0 = k * slot + 0.2 * slot, z1 = (k + 1) * slot - 0.2 * slot;
            const double zc = (z0 + z1) / 2;
            const int count = std::min(n, int(s.Degerler.size()));
            auto X = [&](int r) { return cat(r); };
            auto Y = [&](int r) { return val(s.Degerler[size_t(r)]); };
            const double half = std::clamp(cw * 0.15, 3.0, 8.0);
            auto kup = [&](int r) {
                // A point's cube is as deep as its slot, but at least as deep as it is wide, so it
                // stays a solid shape when the chart has little or no depth.
                nesneler.push_back(Kutu(p, X(r) - half, X(r) + half, Y(r) - half, Y(r) + half, std::min(z0, zc - half),
                                        std::max(z1, zc + half), NoktaRengi(s, r), si, r));
            };
            // A single point has no segment to join, so line and area kinds show it as a cube.
            if (sec.Tur == gtNokta || count == 1) {
                for (int r = 0; r < count; ++r)
                    kup(r);
            } else if (sec.Tur == gtBolge) {
                // An area is one object for the whole series, sorted by its slot of the depth.
                // Within it the order is fixed: top strips from far to near, the right end, then
                // the front, which covers whatever lies behind it.
                Nesne seri;
                seri.Uzak = p.Uzak(W / 2, H / 2, zc);
                std::vector<Nesne> ustler;
                for (int r = 0; r + 1 < count; ++r) {
                    Nesne ust;
                    ust.Uzak = p.Uzak((X(r) + X(r + 1)) / 2, (Y(r) + Y(r + 1)) / 2, zc);
                    const QColor renk = NoktaRengi(s, r).lighter(115);
                    ust.Yuzler.push_back(Yuz({p.P(X(r), Y(r), z0), p.P(X(r + 1), Y(r + 1), z0),
                                              p.P(X(r + 1), Y(r + 1), z1), p.P(X(r), Y(r), z1)},
                                             renk, renk.darker(150), si, r));
                    ustler.push_back(ust);
                }
                std::stable_sort(ustler.begin(), ustler.end(),
                                 [](const Nesne& a, const Nesne& b) { return a.Uzak > b.Uzak; });
                for (const Nesne& u : ustler)
                    seri.Yuzler.insert(seri.Yuzler.end(), u.Yuzler.begin(), u.Yuzler.end());
                const int last = count - 1;
                if (p.Gorunur(1, 0, 0)) {
                    const QColor renk = NoktaRengi(s, last).darker(125);
                    seri.Yuzler.push_back(Yuz({p.P(X(last), base, z0), p.P(X(last), Y(last), z0),
                                               p.P(X(last), Y(last), z1), p.P(X(last), base, z1)},
                                              renk, renk.darker(150), si, last));
                }
                QPolygonF outline;
                outline << p.P(X(0), base, z0);
                for (int r = 0; r + 1 < count; ++r) {
                    const QColor renk = NoktaRengi(s, r);
                    // Edged in its own colour: no seams between the pieces.
                    TGrfYuz on = Yuz({p.P(X(r), base, z0), p.P(X(r), Y(r), z0), p.P(X(r + 1), Y(r + 1), z0),
                                      p.P(X(r + 1), base, z0)},
                                     renk, renk, si, r);
                    seri.Yuzler.push_back(on);
                    outline << p.P(X(r), Y(r), z0);
                }
                outline << p.P(X(last), Y(last), z0) << p.P(X(last), base, z0);
                // The outline has no fill, so the coloured pieces stay visible, and its point -1
                // lets a click go through to the piece beneath.
                seri.Yuzler.push_back(Yuz(outline, QColor(), s.Renk.darker(160), si, -1));
                nesneler.push_back(seri);
            } else {
                // Line kinds: a ribbon per segment.
                for (int r = 0; r + 1 < count; ++r) {
                    Nesne seg;
                    seg.Uzak = p.Uzak((X(r) + X(r + 1)) / 2, (Y(r) + Y(r + 1)) / 2, zc);
                    const QColor renk = NoktaRengi(s, r);
                    TGrfYuz y = Yuz({p.P(X(r), Y(r), z0), p.P(X(r + 1), Y(r + 1), z0), p.P(X(r + 1), Y(r + 1), z1),
                                     p.P(X(r), Y(r), z1)},
                                    renk, renk.darker(150), si, r);
                    // A ribbon this narrow would almost vanish as a face, so it becomes an open
                    // line of width 2. GrfNoktaBul skips open lines; their marks can still be
                    // clicked.
                    if (z1 - z0 < 1) {
                        y.Kose = QPolygonF({p.P(X(r), Y(r), zc), p.P(X(r + 1), Y(r + 1), zc)});
                        y.Kapali = false;
                        y.KalemGenislik = 2;
                    }
                    seg.Yuzler.push_back(y);
                    nesneler.push_back(seg);
                }
                if (sec.Tur == gtOk)
                    for (int r = 0; r < count; ++r)
                        kup(r);
            }
            for (int r = 0; r < count; ++r) {
                const bool negatif = Y(r) < base;
                isaret(si, r, at(X(r), Y(r), negatif ? z0 : z1), QPointF(0, negatif ? 1 : -1));
            }
        }
    }
    // Far objects come first and near ones paint over them. The stable sort keeps objects at equal
    // distance in the order they were added, so the picture does not change between paints.
    std::stable_sort(nesneler.begin(), nesneler.end(), [](const Nesne& a, const Nesne& b) { return a.Uzak > b.Uzak; });
    for (const Nesne& o : nesneler)
        c.Yuzler.insert(c.Yuzler.end(), o.Yuzler.begin(), o.Yuzler.end());
    c.Isaretler = std::move(isaretler);
    GrfIsaretleriAyir(c.Isaretler, alan);
    return c;
}

// ---- painting ----

void GrfBoya(QPainter& painter, const TGrfCizim& cizim, const TGrfSecenekler& sec, const QColor& zemin) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (cizim.Zemin) painter.fillRect(cizim.Alan, zemin);
    auto yuz = [&](const TGrfYuz& y) {
        // An open shape has no inside, so its fill colour is used for the pen.
        if (!y.Kapali) {
            painter.setPen(QPen(y.Dolgu, y.KalemGenislik, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(y.Kose);
            return;
        }
        painter.setPen(y.Kenar.isValid() ? QPen(y.Kenar, y.KalemGenislik) : QPen(Qt::NoPen));
        painter.setBrush(y.Dolgu.isValid() ? QBrush(y.Dolgu) : QBrush(Qt::NoBrush));
        painter.drawPolygon(y.Kose);
    };
    for (const TGrfYuz& y : cizim.Duvarlar)
        yuz(y);
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    for (const QLineF& l : cizim.Izgara)
        painter.drawLine(l);
    // Over the flat chart, what belongs to the series stays inside the plot area as the series do (zoomed).
    painter.save();
    // The one pixel added around the plot area keeps edges drawn on its border from being cut. The
    // inner save and restore end the clipping before texts and marks, which may stand outside.
    if (!cizim.Zemin && !cizim.Alan.isEmpty()) painter.setClipRect(cizim.Alan.adjusted(-1, -1, 1, 1));
    for (const TGrfYuz& y : cizim.Yuzler)
        yuz(y);
    painter.restore();
    const QFont normal = EksenFontu();
    QFont kalin = normal;
    kalin.setBold(true);
    for (const TGrfYazi& y : cizim.Yazilar) {
        painter.setFont(y.Baslik ? kalin : normal);
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(y.Kutu, y.Hiza | Qt::TextDontClip, y.Metin);
    }
    painter.setFont(sec.IsaretFont);
    for (const TGrfIsaret& m : cizim.Isaretler) {
        const QRectF& k = m.Kutu;
        // The arm from the point to the nearest edge of the box.
        const QPointF end(std::clamp(m.Uc.x(), k.left(), k.right()), std::clamp(m.Uc.y(), k.top(), k.bottom()));
        painter.setPen(QPen(QColor(96, 96, 96), 1));
        painter.drawLine(m.Uc, end);
        if (!sec.IsaretSeffaf) {
            painter.setBrush(sec.IsaretZemin);
            painter.drawRect(k);
        }
        painter.setPen(sec.IsaretYazi);
        painter.drawText(k, Qt::AlignCenter | Qt::TextDontClip, m.Metin);
    }
    painter.restore();
}

// Searches against the painting order, so the topmost hit wins: first the marks, then the faces
// from the last painted. Without a hit it returns false and leaves seri and nokta as they were.
bool GrfNoktaBul(const TGrfCizim& cizim, const QPointF& p, int& seri, int& nokta) {
    for (auto it = cizim.Isaretler.rbegin(); it != cizim.Isaretler.rend(); ++it)
        if (it->Kutu.contains(p) && it->Seri >= 0) {
            seri = it->Seri;
            nokta = it->Nokta;
            return true;
        }
    for (auto it = cizim.Yuzler.rbegin(); it != cizim.Yuzler.rend(); ++it)
        if (it->Kapali && it->Seri >= 0 && it->Nokta >= 0 && it->Kose.containsPoint(p, Qt::OddEvenFill)) {
            seri = it->Seri;
            nokta = it->Nokta;
            return true;
        }
    return false;
}

// ---- the layer ----

TGrfKatman::TGrfKatman(QChart* chart) : QGraphicsObject(chart), m_chart(chart) {
    // Lies above the chart's own items but takes no mouse buttons at first, so clicks reach the
    // series beneath until Ayarla finds that the layer draws the chart itself.
    setZValue(1000);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(chart, &QChart::plotAreaChanged, this, [this] {
        prepareGeometryChange();
        update();
    });
}

// Takes over the data and options and asks for a repaint. The entries of seriler must match
// veri.Seriler by index; Duz skips a null entry.
void TGrfKatman::Ayarla(const TGrfVeri& veri, const TGrfSecenekler& secenek,
                        const std::vector<QAbstractSeries*>& seriler) {
    prepareGeometryChange();
    m_veri = veri;
    m_secenek = secenek;
    m_seriler = seriler;
    setAcceptedMouseButtons(KendiCizimi() ? Qt::LeftButton : Qt::NoButton);
    update();
}

// True where the layer's drawing replaces the chart's own series. A flat Gantt chart belongs here
// too, as Duz draws its bars.
bool TGrfKatman::KendiCizimi() const {
    return m_secenek.Boyut3 || m_secenek.Tur == gtGantt;
}

QRectF TGrfKatman::boundingRect() const {
    // The whole chart and not just the plot area, because axis texts, titles and marks may lie
    // outside the plot.
    return m_chart->rect();
}

// The circle of each flat pie, indexed by series; a hidden series keeps an empty rectangle. Cells
// and margins are worked out as in Pasta3D, so a change to one of them belongs in the other as
// well.
std::vector<QRectF> TGrfKatman::PastaDaireleri() const {
    std::vector<QRectF> out(m_veri.Seriler.size());
    std::vector<size_t> gorunen;
    for (size_t i = 0; i < m_veri.Seriler.size(); ++i)
        if (m_veri.Seriler[i].Gorunur) gorunen.push_back(i);
    const QRectF alan = m_chart->plotArea();
    const std::vector<QRectF> cells = GrfPastaHucreleri(alan, int(gorunen.size()));
    if (cells.size() != gorunen.size()) return out;
    const QFontMetricsF fm(EksenFontu());
    const QFontMetricsF mfm(m_secenek.IsaretFont);
    const double markW = EnGenisIsaret(m_veri, m_secenek);
    const double padX = m_secenek.Isaretler ? markW + kKol + 4 : 4;
    const double padY = m_secenek.Isaretler ? mfm.height() + 2 + kKol + 4 : 4;
    for (size_t k = 0; k < gorunen.size(); ++k) {
        const QRectF cell = cells[k];
        QRectF body = cell.adjusted(padX, fm.height() + 4 + padY, -padX, -padY);
        if (body.width() < 20 || body.height() < 20) body = cell.adjusted(2, fm.height() + 4, -2, -2);
        const double d = std::max(2.0, std::min(body.width(), body.height()));
        out[gorunen[k]] = QRectF(body.center() - QPointF(d / 2, d / 2), QSizeF(d, d));
    }
    return out;
}

// Adds titles and marks to flat pies without drawing the slices. The angles run clockwise from the
// top, as a Qt pie does by default: for the values 1 and 3 the first slice spans 90 degrees and
// its mark points to the upper right at 45.
void TGrfKatman::PastaIsaretleri(TGrfCizim& c) const {
    const std::vector<QRectF> daireler = PastaDaireleri();
    const QFontMetricsF fm(EksenFontu());
    for (size_t i = 0; i < m_veri.Seriler.size(); ++i) {
        const TGrfSeri& s = m_veri.Seriler[i];
        const QRectF circle = daireler[i];
        if (!s.Gorunur || circle.isEmpty()) continue;
        const double markH = m_secenek.Isaretler ? QFontMetricsF(m_secenek.IsaretFont).height() + 2 + kKol : 0;
        TGrfYazi title;
        title.Kutu = QRectF(circle.left() - circle.width() / 2, circle.top() - markH - 4 - fm.height(),
                            circle.width() * 2, fm.height());
        title.Metin = s.Baslik;
        title.Baslik = true;
        c.Yazilar.push_back(title);
        if (!m_secenek.Isaretler) continue;
        double total = 0;
        for (double v : s.Degerler)
            if (v > 0) total += v;
        double start = 0;
        for (size_t r = 0; r < s.Degerler.size() && total > 0; ++r) {
            const double v = s.Degerler[r];
            if (v <= 0) continue;
            const double span = v / total * 360.0;
            const double a = (start + span / 2) * kDerece;
            const QPointF yon(std::sin(a), -std::cos(a));
            const QPointF uc = circle.center() + yon * (circle.width() / 2);
            TGrfIsaret m = GrfIsaretKutusu(uc, yon, GrfIsaretMetni(m_veri, m_secenek.IsaretStili, int(i), int(r)),
                                           m_secenek.IsaretFont);
            m.Seri = int(i);
            m.Nokta = int(r);
            c.Isaretler.push_back(m);
            start += span;
        }
    }
}

// For flat charts, collects what goes on top of the chart's own series: points in a colour of
// their own, arrow heads, Gantt bars and marks. Positions come from mapToPosition and so follow
// the axes as they stand.
TGrfCizim TGrfKatman::Duz() const {
    TGrfCizim c;
    c.Alan = m_chart->plotArea();
    const int tur = m_secenek.Tur;
    if (PastaTuru(tur)) {
        PastaIsaretleri(c);
        GrfIsaretleriAyir(c.Isaretler, m_chart->rect());
        return c;
    }
    for (size_t i = 0; i < m_veri.Seriler.size() && i < m_seriler.size(); ++i) {
        const TGrfSeri& s = m_veri.Seriler[i];
        QAbstractSeries* q = m_seriler[i];
        if (!s.Gorunur || !q) continue;
        const int n = int(s.Degerler.size());
        auto map = [&](double x, double y) { return m_chart->mapToPosition(QPointF(x, y), q); };
        // A point in the series colour is left to the chart's own drawing; only the others are
        // painted over.
        auto farkli = [&](int r) { return NoktaRengi(s, r) != s.Renk; };
        auto isaret = [&](int r, const QPointF& uc, const QPointF& yon) {
            if (!m_secenek.Isaretler) return;
            TGrfIsaret m = GrfIsaretKutusu(uc, yon, GrfIsaretMetni(m_veri, m_secenek.IsaretStili, int(i), r),
                                           m_secenek.IsaretFont);
            m.Seri = int(i);
            m.Nokta = r;
            c.Isaretler.push_back(m);
        };
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(q)) {
            // The bars as Qt lays them out: each set takes its share of the bar width of a category. Gantt bars
            // are all drawn here (the chart's own bars stay unseen): each from where the one before it ended.
            const double bw = bars->barWidth();
            const int sets = std::max<int>(1, int(bars->count()));
            const bool yatay = YatayTur(tur);
            const bool gantt = tur == gtGantt;
            // Gantt lists from the top: the rows' points and, within a row, the series.
            const int j = gantt ? sets - 1 - int(i) : int(i);
            const auto araliklar = GrfCubukAraliklari(s.Degerler, gantt);
            for (int r = 0; r < n; ++r) {
                const auto [v0, v1] = araliklar[size_t(r)];
                const double k = gantt ? n - 1 - r : r;
                // Qt centres category r on the axis value r. With a bar width of 0.8 and two sets,
                // the second bar of category 0 runs from 0 to 0.4.
                const double a0 = k - bw / 2 + j * bw / sets, a1 = k - bw / 2 + (j + 1) * bw / sets;
                const QPointF p0 = yatay ? map(v0, a0) : map(a0, v0);
                const QPointF p1 = yatay ? map(v1, a1) : map(a1, v1);
                if (gantt || farkli(r))
                    c.Yuzler.push_back(Yuz(QPolygonF(QRectF(p0, p1).normalized()), NoktaRengi(s, r),
                                           NoktaRengi(s, r).darker(130), int(i), r));
                const QPointF uc = yatay ? map(v1, (a0 + a1) / 2) : map((a0 + a1) / 2, v1);
                const bool geri = v1 < v0;
                isaret(r, uc, yatay ? QPointF(geri ? -1 : 1, 0) : QPointF(0, geri ? 1 : -1));
            }
            continue;
        }
        if (auto* area = qobject_cast<QAreaSeries*>(q)) {
            // The fill reaches down to the lower end of the vertical axis, or to 0 when no value
            // axis is attached.
            double taban = 0;
            for (QAbstractAxis* a : area->attachedAxes())
                if (auto* va = qobject_cast<QValueAxis*>(a); va && a->orientation() == Qt::Vertical) taban = va->min();
            for (int r = 0; r + 1 < n; ++r)
                if (farkli(r))
                    c.Yuzler.push_back(Yuz({map(r, taban), map(r, s.Degerler[size_t(r)]),
                                            map(r + 1, s.Degerler[size_t(r + 1)]), map(r + 1, taban)},
                                           NoktaRengi(s, r), QColor(), int(i), r));
        } else if (auto* xy = qobject_cast<QXYSeries*>(q)) {
            // A scatter series is an xy series as well, but it has no lines between its points to
            // recolour.
            const bool nokta = qobject_cast<QScatterSeries*>(q) != nullptr;
            if (!nokta)
                for (int r = 0; r + 1 < n; ++r)
                    if (farkli(r)) {
                        TGrfYuz y = Yuz({map(r, s.Degerler[size_t(r)]), map(r + 1, s.Degerler[size_t(r + 1)])},
                                        NoktaRengi(s, r), QColor(), int(i), r);
                        y.Kapali = false;
                        y.KalemGenislik = std::max(1.0, xy->pen().widthF());
                        c.Yuzler.push_back(y);
                    }
            // Each head sits on the next point and takes the colour of the point the line comes
            // from. OkBasi returns nothing for points less than a pixel apart.
            if (tur == gtOk)
                for (int r = 0; r + 1 < n; ++r)
                    if (auto bas = OkBasi(map(r, s.Degerler[size_t(r)]), map(r + 1, s.Degerler[size_t(r + 1)]));
                        !bas.isEmpty())
                        c.Yuzler.push_back(Yuz(bas, NoktaRengi(s, r), NoktaRengi(s, r).darker(130), int(i), r));
            // Added after the segments, so a recoloured point covers the ends of the lines that
            // meet in it.
            if (nokta || xy->pointsVisible()) {
                const double radius = nokta ? static_cast<QScatterSeries*>(xy)->markerSize() / 2 : kNoktaYaricapi;
                for (int r = 0; r < n; ++r)
                    if (farkli(r)) {
                        const QPointF at = map(r, s.Degerler[size_t(r)]);
                        QPainterPath path;
                        path.addEllipse(at, radius, radius);
                        c.Yuzler.push_back(
                            Yuz(path.toFillPolygon(), NoktaRengi(s, r), NoktaRengi(s, r).darker(130), int(i), r));
                    }
            }
        }
        for (int r = 0; r < n; ++r) {
            const double v = s.Degerler[size_t(r)];
            isaret(r, map(r, v), QPointF(0, v < 0 ? 1 : -1));
        }
    }
    // Flat charts let the marks use the whole chart, while GrfCizim3D keeps them to the area it
    // was given.
    GrfIsaretleriAyir(c.Isaretler, m_chart->rect());
    return c;
}

TGrfCizim TGrfKatman::Cizim() const {
    if (m_secenek.Boyut3) return GrfCizim3D(m_veri, m_secenek, m_chart->plotArea(), m_chart->locale(), Zoom);
    return Duz();
}

void TGrfKatman::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QBrush brush = m_chart->backgroundBrush();
    // The layer needs one colour to cover the series with, so a background that is not plain, such
    // as a gradient, is replaced by white.
    const QColor zemin = brush.style() == Qt::SolidPattern ? brush.color() : QColor(Qt::white);
    GrfBoya(*painter, Cizim(), m_secenek, zemin);
}

// Reports the point under a left click through NoktaTiklandi, if it is set. An ignored event goes
// on to the items beneath, which is how clicks outside the plot area still reach the chart.
void TGrfKatman::Tikla(QGraphicsSceneMouseEvent* event, bool cift) {
    int seri = -1, nokta = -1;
    if (!KendiCizimi() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (GrfNoktaBul(Cizim(), event->pos(), seri, nokta)) {
        if (NoktaTiklandi) NoktaTiklandi(seri, nokta, cift);
        event->accept();
        return;
    }
    // The chart's own series under the drawing are not seen, so they take no clicks either.
    if (m_chart->plotArea().contains(event->pos()))
        event->accept();
    else
        event->ignore();
}

void TGrfKatman::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    Tikla(event, false);
}

// Qt sends an ordinary press before the double click, so a double click on a point is reported
// twice: first with cift false, then with cift true.
void TGrfKatman::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    Tikla(event, true);
}

} // namespace gridchart
