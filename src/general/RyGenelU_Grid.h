#pragma once
// Hands the general component's services to the data grid: its default instance, folders, translation and
// shell, and the cipher of protected exports (once per process; the first instance created does it too).

namespace general {
void RegisterGridServices();
// The cipher of the grid's protected exports (RegisterGridServices installs it).
void RegisterGridExportCipher();
} // namespace general
