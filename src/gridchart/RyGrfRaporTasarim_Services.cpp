// The chart report commands of the grid menu, handed to the grid's services.

#include "data/RYRXDBGrid.h"
#include "general/RyGenelU.h"
#include "gridchart/RyGrfRaporTasarim.h"

namespace gridchart {

// The designer lives on the stack for one command, which works because its panels are shown
// modally. Grid has to be set before the command, as the constructor does not take it. A null grid
// or an unknown number runs nothing.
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

void InstallGridChartReport() {
    data::TRYRXDBGrid::Services().GrafikRaporu = &GrafikRaporuKomutu;
}

} // namespace gridchart
