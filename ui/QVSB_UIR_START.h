// Resource numbers and control numbers of the start window, its menu bar and the three small
// dialogs (about, language, interface). The numbers are fixed: code addresses panels, controls
// and menu entries by them.
#pragma once

// Start window.
constexpr int STARTPANEL = 13;
constexpr int STARTPANEL_START = 2;
constexpr int STARTPANEL_STOP = 3;
constexpr int STARTPANEL_DRUCK = 4;
constexpr int STARTPANEL_SPEICHERN = 5;
constexpr int STARTPANEL_PARAMETER = 6;
constexpr int STARTPANEL_MESSWERT = 7;
constexpr int STARTPANEL_MELDUNG = 8;
constexpr int STARTPANEL_ENDE = 9;
constexpr int STARTPANEL_GRAPH = 10;
constexpr int STARTPANEL_TYP = 11;
constexpr int STARTPANEL_MSG_EINHEIT = 12;
constexpr int STARTPANEL_LOGO = 13;
constexpr int STARTPANEL_DECORATION_2 = 14;
constexpr int STARTPANEL_DECORATION = 15;
constexpr int STARTPANEL_TEXTMSG = 16;
// Statistics of the current measurement.
constexpr int STARTPANEL_ANZAHL = 17;
constexpr int STARTPANEL_MINIMUM = 18;
constexpr int STARTPANEL_MAXIMUM = 19;
constexpr int STARTPANEL_MITTELWERT = 20;
constexpr int STARTPANEL_SIGMA = 21;

// About dialog.
constexpr int INFOPANEL = 5;
constexpr int INFOPANEL_OK = 2;
constexpr int INFOPANEL_PICTURE = 3;
constexpr int INFOPANEL_MSG_PRODUKT_VERS = 4;
constexpr int INFOPANEL_TEXTMSG = 5;

// Language dialog.
constexpr int SPRACHPAN = 12;
constexpr int SPRACHPAN_SPRACHE = 2;
constexpr int SPRACHPAN_OK = 3;
constexpr int SPRACHPAN_ABBRUCH = 4;

// Interface (COM port) dialog.
constexpr int COM = 4;
constexpr int COM_PORT = 2;
constexpr int COM_OK = 3;
constexpr int COM_ABBRUCH = 4;
constexpr int COM_TEXTMSG = 5;
// The device behind the chosen number on this machine, and whether it is there.
constexpr int COM_GERAET = 6;

// Menu bar of the start window.
constexpr int ST = 1;
constexpr int ST_DATEI = 2;
constexpr int ST_DATEI_ENDE = 3;
constexpr int ST_OPTIONEN = 4;
constexpr int ST_OPTIONEN_SPRACHE = 5;
constexpr int ST_OPTIONEN_COM = 6;
constexpr int ST_OPTIONEN_RECONNECT = 7;
constexpr int ST_HELP = 8;
constexpr int ST_HELP_DEVICES = 9;
constexpr int ST_HELP_ABOUT = 10;
