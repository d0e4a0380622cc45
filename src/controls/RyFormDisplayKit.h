#pragma once
// The controls that the general component's form display borrows from this kit: the tab bars, the per-control
// style menu, the form header and the popup panel form. The program installs them once at start-up.

namespace controls {

void InstallFormDisplayServices();

} // namespace controls
