// Lets the framework's walk over containers of either UI layer (TiAnyControlEnumerable) reach the
// child controls of VCL windowed controls, so control values in VCL windows are collected and
// applied like those in FMX windows. Installed at start-up, removed at finalization.
#pragma once

void uTiVclControlAccess_Initialize();
void uTiVclControlAccess_Finalize();
