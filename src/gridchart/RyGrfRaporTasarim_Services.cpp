// The chart report commands of the grid menu, handed to the grid's services when the module is linked.

#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrfRaporTasarim.h"

namespace gridchart {

void GrafikRaporuKomutu(data::TRYRXDBGrid* grid, int komut) {
    if (!grid) return;
    auto* genel = dynamic_cast<general::TRyGenelCmp*>(grid->RyGenel1());
    TRyGrfRaporTasarim designer(genel ? genel : general::DefaultGenelCmp());
    designer.Grid = grid;
    switch (komut) {
    case 0:
        designer.GrfEkleClick();
        break;
    case 1:
        designer.GrfOnizlemeClick(TRyGrfRaporTasarim::kOnizleme);
        break;
    case 2:
        designer.GrfOnizlemeClick(TRyGrfRaporTasarim::kTasarla);
        break;
    case 3:
        designer.GrfOnizlemeClick(TRyGrfRaporTasarim::kSil);
        break;
    default:
        break;
    }
}

namespace {

const bool registered = [] {
    data::TRYRXDBGrid::Services().GrafikRaporu = &GrafikRaporuKomutu;
    return true;
}();

} // namespace

} // namespace gridchart
