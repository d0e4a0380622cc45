#pragma once
// Hands the general component's services to the data grid (once per process).

namespace general {
void RegisterGridServices();
}
