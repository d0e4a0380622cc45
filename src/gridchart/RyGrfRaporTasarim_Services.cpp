// The chart report commands of the grid menu and the designer on its chart page.

#include "controls/K_RyRxDBGridGenelU.h"
#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrfRaporTasarim.h"

namespace gridchart {

namespace {

// The designer on a menu form's chart page, made when the page has none.
TRyGrfRaporTasarim* SayfadakiTasarim(controls::TK_RyRxDBGridGenelF* form) {
    if (!form || !form->TabGrafik) return nullptr;
    if (auto* d = form->TabGrafik->findChild<TRyGrfRaporTasarim*>(QString(), Qt::FindDirectChildrenOnly)) return d;
    return new TRyGrfRaporTasarim(nullptr, form, form->TabGrafik);
}

} // namespace

void GrafikRaporuKomutu(data::TRYRXDBGrid* grid, const QString& komut) {
    if (!grid) return;
    controls::TK_RyRxDBGridGenelF* form = controls::TK_RyRxDBGridGenelF::Ensure(grid);
    TRyGrfRaporTasarim* designer = SayfadakiTasarim(form);
    if (!designer) return;
    designer->SetRyGenel(form->RyGenel());
    designer->Grid = grid;
    if (komut == QLatin1String("GrfEkle"))
        designer->GrfEkleClick();
    else if (komut == QLatin1String("GrfOnizleme"))
        designer->GrfOnizlemeClick(TRyGrfRaporTasarim::kOnizleme);
    else if (komut == QLatin1String("GrfTasarla"))
        designer->GrfOnizlemeClick(TRyGrfRaporTasarim::kTasarla);
    else if (komut == QLatin1String("GrfSil"))
        designer->GrfOnizlemeClick(TRyGrfRaporTasarim::kSil);
    designer->Grid = nullptr;
}

void InstallGridChart() {
    controls::TGridMenuServices& services = controls::GridMenuServices();
    services.ChartReport = &GrafikRaporuKomutu;
    services.BuildChartPanels = [](vcl::TTabSheet* page) {
        if (page && !page->findChild<TRyGrfRaporTasarim*>(QString(), Qt::FindDirectChildrenOnly))
            new TRyGrfRaporTasarim(nullptr, dynamic_cast<vcl::TComponent*>(page->window()), page);
    };
    SayfadakiTasarim(controls::TK_RyRxDBGridGenelF::Shared());
}

} // namespace gridchart
