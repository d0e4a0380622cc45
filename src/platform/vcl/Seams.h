#pragma once
// Services that a module takes from a module above it, which the program's start-up installs. Each is
// declared once, at namespace scope beside the slot it fills, with a test of whether it is filled:
//
//     const vcl::TSeam kMenuSeam("grid: shared popup menu", [] { return bool(Services().SharedPopupMenu); });
//
// After the start-up every declared seam must answer true (the start-up's own tests check it), so a service
// added later that the start-up does not install fails a test.

#include <QString>
#include <functional>
#include <vector>

namespace vcl {

class TSeam {
public:
    // Declares the seam for the life of the program.
    TSeam(const char* name, std::function<bool()> installed);
    TSeam(const TSeam&) = delete;
    TSeam& operator=(const TSeam&) = delete;
};

struct TSeamInfo {
    QString Name;
    std::function<bool()> Installed;
};

// Every seam declared in the program, in the order of declaration.
const std::vector<TSeamInfo>& Seams();

} // namespace vcl
