// Window helpers shared by the start window and the parameter window.
#pragma once

// Resizes a top-level window to `percent` of the screen, keeping its proportions, centred.
void PRG_ScaleToScreen(int panel, int percent);
// Callback of the small dialogs' close buttons: removes the topmost modal dialog.
int PRG_Button_SchliesseFenster(int panel, int control, int event, int eventData1, int eventData2);
// Type designation, value precision and distance axis of the start window for the device type.
// Empties the value display and the graph too, and the statistics fields (PRG_LeereStatistik).
void PRG_SkaliereMesswertAnzeigen();
// The start window's statistics fields show nothing until a measurement has values.
void PRG_LeereStatistik();
// After a fall-back to demo mode: the start window names the demo device and no port.
void PRG_ZeigeDemoGeraet();
// Raises *step to the next entry of the axis step table (100000 at most).
void PRG_SetzeAufNaechsteStufe(int* step);
