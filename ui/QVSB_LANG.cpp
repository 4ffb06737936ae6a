// The two built-in text catalogues and the active catalogue.
// Every user-visible text is taken from glb_texte by its fixed number; the number of each
// entry stands in the comment in front of it. Texts are UTF-8; "\n" is a line break.
#include "ui/QVSB_LANG.h"

#include <algorithm>
#include <cstring>

#include "platform/os/user_notices.h"

const char* const glb_texte_deutsch[TEXT_COUNT] = {
    /*   0 */ "QVS70X",
    /*   1 */ "Typenbezeichnung",
    /*   2 */ "Produktion",
    /*   3 */ "Software Version",
    /*   4 */ "Parameter l__aden",
    /*   5 */ "Parameter s__peichern",
    /*   6 */ "Parameter von QVS __lesen",
    /*   7 */ "Parameter an QVS __senden",
    /*   8 */ "Parametrierung __beenden",
    /*   9 */ "Eingang",
    /*  10 */ "Eingang Funktion",
    /*  11 */ "Teach Zeit",
    /*  12 */ "Teach Flanke",
    /*  13 */ "Trigger",
    /*  14 */ "Aktivierung",
    /*  15 */ "Preset",
    /*  16 */ "Referenzierung",
    /*  17 */ "Eingangs-Polarität",
    /*  18 */ "Aktiv High +24V",
    /*  19 */ "Aktiv Low 0V",
    /*  20 */ "Ausgang Q1",
    /*  21 */ "Oberer Schaltpunkt:",
    /*  22 */ "Unterer Schaltpunkt:",
    /*  23 */ "Hysterese:",
    /*  24 */ "Hell/Dunkel schaltend:",
    /*  25 */ "Hell schaltend",
    /*  26 */ "Dunkel schaltend",
    /*  27 */ "Ausgang Q2",
    /*  28 */ "Analog",
    /*  29 */ "Untere Grenze:",
    /*  30 */ "Obere Grenze:",
    /*  31 */ "Bereich:",
    /*  32 */ "1 - 10V",
    /*  33 */ "0 - 10V",
    /*  34 */ "1 - 5V",
    /*  35 */ "0 - 5V",
    /*  36 */ "Seriell",
    /*  37 */ "Übertragung:",
    /*  38 */ "ASCII",
    /*  39 */ "14 Bit",
    /*  40 */ "16 Bit",
    /*  41 */ "Remote Control",
    /*  42 */ "Adresse:",
    /*  43 */ "Baudrate:",
    /*  44 */ "Anwendung",
    /*  45 */ "Betriebsart:",
    /*  46 */ "Standard",
    /*  47 */ "Präzision",
    /*  48 */ "Geschwindigkeit",
    /*  49 */ "Fremdlicht",
    /*  50 */ "Glanz",
    /*  51 */ "Filter:",
    /*  52 */ "Aus",
    /*  53 */ "Mittelwert",
    /*  54 */ "Zentral",
    /*  55 */ "Sprung",
    /*  56 */ "Bereich",
    /*  57 */ "Bereich oben:",
    /*  58 */ "Bereich unten:",
    /*  59 */ "Offset:",
    /*  60 */ "Wert Preset:",
    /*  61 */ "Anzahl Messungen:",
    /*  62 */ "Anzahl Messungen:",
    /*  63 */ "Filter Tiefe",
    /*  64 */ "Wert Referenz:",
    /*  65 */ "Grob",
    /*  66 */ "Mittel",
    /*  67 */ "Fein",
    /*  68 */ "Einstellungen",
    /*  69 */ "Sprache:",
    /*  70 */ "Englisch",
    /*  71 */ "Deutsch",
    /*  72 */ "Französisch",
    /*  73 */ "Display:",
    /*  74 */ "An",
    /*  75 */ "Aus",
    /*  76 */ "Auto",
    /*  77 */ "Sprung Fenster:",
    /*  78 */ "Mittel",
    /*  79 */ "Fein",
    /*  80 */ "Passwort:",
    /*  81 */ "Aktiv",
    /*  82 */ "Inaktiv",
    /*  83 */ "Serie",
    /*  84 */ "__Werkseinstellungen",
    /*  85 */ "Entfernungsabgleich:",
    /*  86 */ "Aus",
    /*  87 */ "Offset / Preset",
    /*  88 */ "Referenz",
    /*  89 */ "Warnausgänge:",
    /*  90 */ "Auswertetiefe",
    /*  91 */ "Teach",
    /*  92 */ "Deaktivierung",
    /*  93 */ "Ausgang Q3",
    /*  94 */ "Startmenü",
    /*  95 */ "Digitaler Messwert",
    /*  96 */ "__Start der Messung",
    /*  97 */ "Sto__p der Messung",
    /*  98 */ "__Parametrieren",
    /*  99 */ "Messwerte s__peichern",
    /* 100 */ "Entfernung [mm]",
    /* 101 */ "Zeit",
    /* 102 */ "Typenbezeichnung",
    /* 103 */ "__Drucken",
    /* 104 */ "Auswahl eines Gerätetyps",
    /* 105 */ "Gerätetyp",
    /* 106 */ "__OK",
    /* 107 */ "__Abbruch",
    /* 108 */ "Sprachauswahl",
    /* 109 */ "Sprache",
    /* 110 */ "__OK",
    /* 111 */ "__Abbruch",
    /* 112 */ "Über...",
    /* 113 */ "__OK",
    /* 114 */ "Schnittstelle wählen",
    /* 115 */ "Schnittstelle",
    /* 116 */ "COM - Port",
    /* 117 */ "__OK",
    /* 118 */ "__Abbruch",
    /* 119 */ "__Datei",
    /* 120 */ "__Neu verbinden",
    /* 121 */ "Programm b__eenden",
    /* 122 */ "__Optionen",
    /* 123 */ "Spr__achauswahl",
    /* 124 */ "__Schnittstelle",
    /* 125 */ "?",
    /* 126 */ "Ü__ber...",
    /* 127 */ "unterstützte __Geräte",
    /* 128 */ "COM",
    /* 129 */ "konnte nicht initialisiert werden.",
    /* 130 */ "Startpanel konnte nicht geladen werden.",
    /* 131 */ "Datei für Demo-Modus fehlt.\nBitte installieren Sie das Programm neu.",
    /* 132 */ "Kein Sensor gefunden.\nProgramm wird im Demo-Modus gestartet.",
    /* 133 */ "Warnung!",
    /* 134 */ "Fehler!",
    /* 135 */ "Fehler Nr.",
    /* 136 */ "aufgetreten!",
    /* 137 */ "Unbekannter Gerätetyp!",
    /* 138 */ "Kommunikation mit dem angeschlossenen QVS nicht möglich!",
    /* 139 */ "Dateiversion:",
    /* 140 */ "Bitte wählen Sie einen neuen Typ aus.",
    /* 141 */ "Meßwert nicht vollständig empfangen.",
    /* 142 */ "Fehler aufgetreten.",
    /* 143 */ "COM-Port kann nicht geöffnet werden.",
    /* 144 */ "Kann Standardwerte für diesen Typ nicht finden.",
    /* 145 */ "Sprachauswahlfenster konnte nicht geladen werden.",
    /* 146 */ "Typendatenversion:",
    /* 147 */ "Sprachdatei konnte nicht geladen werden.",
    /* 148 */ "Fataler Fehler beim Laden der Sprachdatei.\nProgramm wird beendet!",
    /* 149 */ "Produktversion:",
    /* 150 */ "Fehler beim Laden des Panels aufgetreten.",
    /* 151 */ "Datei konnte nicht geöffnet werden",
    /* 152 */ "Fehler beim Speichern aufgetreten",
    /* 153 */ "Kundenparameter speichern",
    /* 154 */ "Parameterdatei wählen",
    /* 155 */ "Kundenparameterdatei",
    /* 156 */ " ",
    /* 157 */ "Parametersatz gespeichert",
    /* 158 */ "Fehler beim Speichern aufgetreten",
    /* 159 */ "Parametersatz geladen",
    /* 160 */ "Fehler beim Laden aufgetreten",
    /* 161 */ "Verbindung zum QVS konnte nicht hergestellt werden.",
    /* 162 */ "Eingestellter Typ stimmt nicht mit dem angeschlossenen Typ überein",
    /* 163 */ "Parametersatz gelesen",
    /* 164 */ "Fehler beim Lesen aufgetreten",
    /* 165 */ "Parametersatz gesendet",
    /* 166 */ "Fehler beim Senden aufgetreten",
    /* 167 */ "Sollen alle Parameter auf Werkseinstellung\nzurückgesetzt werden?",
    /* 168 */ "Unterer Schaltpunkt darf nicht größer als oberer Schaltpunkt sein!",
    /* 169 */ "Untere Grenze darf nicht die gleiche sein wie obere Grenze!",
    /* 170 */ "Bereich oben muss größer sein als Bereich unten!",
    // Texts of the desktop release: the port dialog's device line, the reasons why a port
    // cannot be opened, the port in use and printing without a printer.
    /* 171 */ "Gerät:",
    /* 172 */ "nicht vorhanden",
    /* 173 */ "kein Verweis",
    /* 174 */ "Es zählen nur die Verweise im Ordner",
    /* 175 */ "Gerät nicht vorhanden.",
    /* 176 */
    "Zugriff verweigert: Benutzer in die Gruppe \"dialout\" aufnehmen (sudo usermod -aG dialout "
    "$USER) und neu anmelden.",
    /* 177 */ "Wird von einem anderen Programm verwendet.",
    /* 178 */ "Das Gerät lässt sich nicht als serielle Schnittstelle einrichten.",
    /* 179 */ "Verbunden über",
    /* 180 */ "Kein Drucker installiert.",
    // Texts of the parameter window: a value that does not fit the connected sensor, and the
    // tooltip of a field that cannot show its stored value.
    /* 181 */ "„%1“ passt nicht zum angeschlossenen Sensor: erlaubt sind %2 bis %3 mm.",
    /* 182 */
    "Gespeicherter Wert: %1. Dieses Feld kann ihn nicht anzeigen; er bleibt erhalten, "
    "solange das Feld nicht geändert wird.",
    // Texts of the command-line program: an interrupted run, a record that differs after
    // writing, factory settings without confirmation, and the outcome of the reset.
    /* 183 */ "Abgebrochen.",
    /* 184 */ "Der Parametersatz des Sensors weicht nach dem Schreiben von der Datei ab.",
    /* 185 */ "Werkseinstellungen nur mit --yes, wenn kein Terminal nachfragen kann.",
    /* 186 */ "Parameter auf Werkseinstellungen zurückgesetzt",
    /* 187 */ "Nichts geändert.",
    // The achieved rate while measuring, and the latency timer of a USB adapter in the port
    // dialog's device line with how to lower it for good.
    /* 188 */ "Messwerte/s",
    /* 189 */ "Latenz-Timer des Adapters:",
    /* 190 */ "höchstens etwa",
    /* 191 */
    "Dauerhaft auf 1 ms senken: eine Datei /etc/udev/rules.d/99-usb-serial-latency.rules mit "
    "dieser Zeile anlegen und den Adapter neu einstecken:",
    /* 192 */
    "Dauerhaft auf 1 ms senken: Geräte-Manager → Anschlüsse (COM & LPT) → der Anschluss → "
    "Eigenschaften → Anschlusseinstellungen → Erweitert → Latenz-Timer (ms) = 1.",
    /* 193 */
    "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", "
    "ATTR{latency_timer}=\"1\"",
    // The parameter window's comparison and report, and the start window's statistics.
    /* 194 */ "Mit QVS __vergleichen",
    /* 195 */ "Mit Datei ver__gleichen",
    /* 196 */ "Parameter __drucken",
    /* 197 */ "Vergleich mit QVS",
    /* 198 */ "Vergleich mit Datei",
    /* 199 */ "Keine Unterschiede: Fenster und QVS stimmen überein.",
    /* 200 */ "Keine Unterschiede: Fenster und Datei stimmen überein.",
    /* 201 */ "Unterschiede zwischen Fenster und QVS: %1",
    /* 202 */ "Unterschiede zwischen Fenster und Datei: %1",
    /* 203 */ "%1 – %2: im Fenster %3, im QVS %4",
    /* 204 */ "%1 – %2: im Fenster %3, in der Datei %4",
    /* 205 */ "Wort %1",
    /* 206 */ "Weitere Wörter",
    /* 207 */ "Parameterprotokoll",
    /* 208 */ "Datum und Uhrzeit:",
    /* 209 */ "Schnittstelle:",
    /* 210 */ "Artikelnummer:",
    /* 211 */ "bei diesem Typ nicht verwendet",
    /* 212 */
    "Die Werte im Fenster weichen vom zuletzt gelesenen oder gesendeten Datensatz ab "
    "(noch nicht gesendet).",
    /* 213 */ "Parameter gedruckt",
    /* 214 */ "Fehler beim Drucken der Parameter",
    /* 215 */ "Anzahl",
    /* 216 */ "Min",
    /* 217 */ "Max",
    /* 218 */ "Mittelwert",
    /* 219 */ "σ",
    /* 220 */ "Demo-Modus",
    // A file whose name is not in the system's encoding (from an old machine).
    /* 221 */
    "Der Name dieser Datei ist nicht in der Zeichenkodierung des Systems (UTF-8) geschrieben "
    "und kann nicht sicher verwendet werden. Bitte die Datei umbenennen.",
    // The start window: no program could show the list of supported devices.
    /* 222 */ "Kein Programm zum Anzeigen der Geräteliste gefunden: %1",
    // The status line of the start and parameter windows, as a screen reader names it.
    /* 223 */ "Statuszeile",
    // The record's model: a stored value its field cannot show; qvsctl's findings on a record
    // and their outcome; an unknown article number of --type.
    /* 224 */ "%1 (gespeichert; das Feld kann diesen Wert nicht anzeigen)",
    /* 225 */ "%1 – %2: %3 passt nicht, erlaubt sind %4 bis %5.",
    /* 226 */ "%1 – %2: %3 ist keiner der Einträge des Feldes.",
    /* 227 */ "Parametersatz abgelehnt, nichts gesendet (--force sendet ihn trotzdem).",
    /* 228 */ "Parametersatz trotz Ablehnung gesendet (--force).",
    /* 229 */ "Der Parametersatz besteht die Prüfungen und die Grenzen des Typs.",
    /* 230 */ "Unbekannte Artikelnummer:",
    // The report: a field that the type or the filter and correction choice hides.
    /* 231 */ "%1 (nicht angezeigt)",
    // Numbers not in use; the texts after them keep their numbers.
    /* 232 */ "(unused)",
    /* 233 */ "(unused)",
    /* 234 */ "(unused)",
    /* 235 */ "(unused)",
    /* 236 */ "(unused)",
    /* 237 */ "(unused)",
    /* 238 */ "(unused)",
    /* 239 */ "(unused)",
    // The command-line program: what a write left in the sensor, another sensor than the
    // expected one, busy ports, usage errors (each followed by what it concerns), and the words
    // of its messages.
    /* 240 */ "Nicht gesendet: der Sensor behält seinen Parametersatz.",
    /* 241 */ "Gesendet, nicht bestätigt.",
    /* 242 */ "Gesendet und zurückgelesen: der Parametersatz des Sensors weicht von der Datei ab.",
    /* 243 */ "Unverändert: der Sensor hält den Parametersatz der Datei schon.",
    /* 244 */ "Ein anderer Sensor als erwartet, nichts gesendet:",
    /* 245 */ "Jede vorhandene Schnittstelle ist belegt.",
    /* 246 */ "Kein Befehl angegeben.",
    /* 247 */ "Unbekannter Befehl:",
    /* 248 */ "Unbekannte Option:",
    /* 249 */ "Unerwartetes Argument:",
    /* 250 */ "Der Befehl braucht genau eine Datei:",
    /* 251 */ "Die Option nimmt keinen Wert:",
    /* 252 */ "Wert fehlt oder ist ungültig:",
    /* 253 */ "Die Option gehört nicht zu diesem Befehl:",
    /* 254 */ "Nur eine dieser Optionen:",
    /* 255 */ "Hilfe: 'qvsctl --help'.",
    /* 256 */ "Standardausgabe",
    /* 257 */ "Seriennummer",
    /* 258 */ "Artikel",
    /* 259 */ "erwartet",
    // The parameter window's report written as a PDF file by the program itself.
    /* 260 */ "PDF-P__rotokoll speichern…",
    /* 261 */ "Protokoll als PDF speichern",
    /* 262 */ "PDF-Dokumente",
    /* 263 */ "Protokoll als PDF gespeichert",
    /* 264 */
    "Fehler beim Speichern des Protokolls: Datei nicht geschrieben, eine frühere Datei bleibt "
    "unverändert.",
    // Printing into a file that could not be written whole.
    /* 265 */
    "Fehler beim Drucken der Parameter in die Datei: nicht geschrieben, eine frühere Datei "
    "bleibt unverändert.",
    // Numbers not in use.
    /* 266 */ "(unused)",
    /* 267 */ "(unused)",
    // A field that cannot take the text typed into it, in the status line of its window.
    /* 268 */ "„%1“ kann „%2“ nicht übernehmen: erlaubt sind %3 bis %4.",
    /* 269 */ "„%1“ kann „%2“ nicht übernehmen.",
    // The comparison box: its button that copies the whole list.
    /* 270 */ "__Kopieren",
};

const char* const glb_texte_english[TEXT_COUNT] = {
    /*   0 */ "QVS70X",
    /*   1 */ "Type",
    /*   2 */ "Batch No.",
    /*   3 */ "Software version",
    /*   4 */ "__Load parameters",
    /*   5 */ "__Save parameters",
    /*   6 */ "__Read parameters from QVS",
    /*   7 */ "__Write parameters to QVS",
    /*   8 */ "__Quit parameterization",
    /*   9 */ "Input",
    /*  10 */ "Input mode",
    /*  11 */ "Teach time control",
    /*  12 */ "Teach slope control",
    /*  13 */ "Trigger",
    /*  14 */ "Activation",
    /*  15 */ "Preset",
    /*  16 */ "Dist. referencing",
    /*  17 */ "Input polarity",
    /*  18 */ "Active high +24V",
    /*  19 */ "Active low 0V",
    /*  20 */ "Output Q1",
    /*  21 */ "Upper switch point:",
    /*  22 */ "Lower switch point:",
    /*  23 */ "Hysteresis:",
    /*  24 */ "Light/dark switching:",
    /*  25 */ "Light switching",
    /*  26 */ "Dark switching",
    /*  27 */ "Output Q2",
    /*  28 */ "Analog output",
    /*  29 */ "Position min. value:",
    /*  30 */ "Position max. value:",
    /*  31 */ "Analog range:",
    /*  32 */ "1 - 10V",
    /*  33 */ "0 - 10V",
    /*  34 */ "1 - 5V",
    /*  35 */ "0 - 5V",
    /*  36 */ "Serial",
    /*  37 */ "Com function:",
    /*  38 */ "ASCII",
    /*  39 */ "14 bit",
    /*  40 */ "16 bit",
    /*  41 */ "Remote control",
    /*  42 */ "Node address:",
    /*  43 */ "Baudrate:",
    /*  44 */ "Application",
    /*  45 */ "Measure mode:",
    /*  46 */ "Standard",
    /*  47 */ "Precision",
    /*  48 */ "Speed",
    /*  49 */ "Light suppression",
    /*  50 */ "Gloss",
    /*  51 */ "Measure filter:",
    /*  52 */ "Off",
    /*  53 */ "Averaging",
    /*  54 */ "Center value",
    /*  55 */ "Peak",
    /*  56 */ "Range",
    /*  57 */ "Range upper position:",
    /*  58 */ "Range lower position:",
    /*  59 */ "Offset:",
    /*  60 */ "Preset position:",
    /*  61 */ "Measurem. count:",
    /*  62 */ "Measurem. count:",
    /*  63 */ "Filter depth",
    /*  64 */ "Reference position:",
    /*  65 */ "Coarse",
    /*  66 */ "Medium",
    /*  67 */ "Fine",
    /*  68 */ "Settings",
    /*  69 */ "Language:",
    /*  70 */ "English",
    /*  71 */ "German",
    /*  72 */ "French",
    /*  73 */ "Display:",
    /*  74 */ "On",
    /*  75 */ "Off",
    /*  76 */ "Auto",
    /*  77 */ "Peak window:",
    /*  78 */ "Medium",
    /*  79 */ "Fine",
    /*  80 */ "Password check:",
    /*  81 */ "Activated",
    /*  82 */ "Inactive",
    /*  83 */ "Serial No.",
    /*  84 */ "Factory settings",
    /*  85 */ "Distance correction:",
    /*  86 */ "Off",
    /*  87 */ "Offset / Preset",
    /*  88 */ "Referencing",
    /*  89 */ "Warning outputs:",
    /*  90 */ "Evaluation depth:",
    /*  91 */ "Teach",
    /*  92 */ "Deactivation",
    /*  93 */ "Output Q3",
    /*  94 */ "Start menu",
    /*  95 */ "Digital value",
    /*  96 */ "Start __measurement",
    /*  97 */ "__Stop measurement",
    /*  98 */ "P__arameterization",
    /*  99 */ "Sa__ve measurement",
    /* 100 */ "Distance [mm]",
    /* 101 */ "Time",
    /* 102 */ "Type",
    /* 103 */ "__Print",
    /* 104 */ "Device selection",
    /* 105 */ "Type",
    /* 106 */ "__OK",
    /* 107 */ "__Cancel",
    /* 108 */ "Language selection",
    /* 109 */ "Language",
    /* 110 */ "__OK",
    /* 111 */ "__Cancel",
    /* 112 */ "About...",
    /* 113 */ "__OK",
    /* 114 */ "Interface selection",
    /* 115 */ "Interface",
    /* 116 */ "COM - Port",
    /* 117 */ "__OK",
    /* 118 */ "__Cancel",
    /* 119 */ "__File",
    /* 120 */ "__Reconnect",
    /* 121 */ "__Quit program",
    /* 122 */ "__Options",
    /* 123 */ "__Language selection",
    /* 124 */ "__Interface",
    /* 125 */ "?",
    /* 126 */ "__About...",
    /* 127 */ "__Supported devices",
    /* 128 */ "COM",
    /* 129 */ "could not be initialized.",
    /* 130 */ "Unable to load start menu.",
    /* 131 */ "Unable to find file for demo mode.\nPlease reinstall program.",
    /* 132 */ "Unable to find sensor .\nProgram starts in Demo-Mode.",
    /* 133 */ "Warning!",
    /* 134 */ "Error!",
    /* 135 */ "Error No.",
    /* 136 */ "occurred!",
    /* 137 */ "Unknown device!",
    /* 138 */ "Device not found!",
    /* 139 */ "Data version:",
    /* 140 */ "Please select new type.",
    /* 141 */ "Measurement value received incomplete.",
    /* 142 */ "Error occurred.",
    /* 143 */ "Unable to open COM-Port.",
    /* 144 */ "Unable to find standard values for this type.",
    /* 145 */ "Unable to load language selection window.",
    /* 146 */ "Type data version:",
    /* 147 */ "Unable to load language file.",
    /* 148 */ "Fatal error while loading language file.\nProgram terminated!",
    /* 149 */ "Product version:",
    /* 150 */ "Error while loading menu.",
    /* 151 */ "File couldn't be opened",
    /* 152 */ "Error occured while saving measurement",
    /* 153 */ "Save customer parameters",
    /* 154 */ "Parameter file selection",
    /* 155 */ "Customer parameters",
    /* 156 */ " ",
    /* 157 */ "Parameters saved",
    /* 158 */ "Error while saving parameters.",
    /* 159 */ "Parameterd loaded",
    /* 160 */ "Error while loading parameters.",
    /* 161 */ "Unable to connect to QVS.",
    /* 162 */ "Pre-set type does not match the type connected.",
    /* 163 */ "Parameters read",
    /* 164 */ "Error while reading parameters",
    /* 165 */ "Parameters written",
    /* 166 */ "Error while writing parameters",
    /* 167 */ "Reset parameters to factory settings?",
    /* 168 */ "Lower switch point must not be greater than upper switch point!",
    /* 169 */ "Position min. value must not be the same as max. value!",
    /* 170 */ "Upper position has to be greater than lower position!",
    /* 171 */ "Device:",
    /* 172 */ "not present",
    /* 173 */ "no link",
    /* 174 */ "Only the links in this folder count:",
    /* 175 */ "No such device.",
    /* 176 */
    "Permission denied: add the user to the group \"dialout\" (sudo usermod -aG dialout $USER) and "
    "log in again.",
    /* 177 */ "In use by another program.",
    /* 178 */ "The device cannot be set up as a serial port.",
    /* 179 */ "Connected through",
    /* 180 */ "No printer installed.",
    // Texts of the parameter window: a value that does not fit the connected sensor, and the
    // tooltip of a field that cannot show its stored value.
    /* 181 */ "\"%1\" does not fit the connected sensor: allowed are %2 to %3 mm.",
    /* 182 */
    "Stored value: %1. This field cannot show it; it is kept unless the field is "
    "changed.",
    // Texts of the command-line program: an interrupted run, a record that differs after
    // writing, factory settings without confirmation, and the outcome of the reset.
    /* 183 */ "Interrupted.",
    /* 184 */ "The sensor's parameter record differs from the file after writing.",
    /* 185 */ "Factory settings only with --yes when no terminal can ask.",
    /* 186 */ "Parameters reset to factory settings",
    /* 187 */ "Nothing changed.",
    // The achieved rate while measuring, and the latency timer of a USB adapter in the port
    // dialog's device line with how to lower it for good.
    /* 188 */ "values/s",
    /* 189 */ "Adapter latency timer:",
    /* 190 */ "at most about",
    /* 191 */
    "To lower it to 1 ms for good, create a file /etc/udev/rules.d/99-usb-serial-latency.rules "
    "with this line and plug the adapter in again:",
    /* 192 */
    "To lower it to 1 ms for good: Device Manager → Ports (COM & LPT) → the port → Properties → "
    "Port Settings → Advanced → Latency Timer (msec) = 1.",
    /* 193 */
    "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", "
    "ATTR{latency_timer}=\"1\"",
    // The parameter window's comparison and report, and the start window's statistics.
    /* 194 */ "__Compare with QVS",
    /* 195 */ "Compare with __file",
    /* 196 */ "__Print parameters",
    /* 197 */ "Comparison with QVS",
    /* 198 */ "Comparison with file",
    /* 199 */ "No differences: the window and the QVS agree.",
    /* 200 */ "No differences: the window and the file agree.",
    /* 201 */ "Differences between the window and the QVS: %1",
    /* 202 */ "Differences between the window and the file: %1",
    /* 203 */ "%1 – %2: %3 in the window, %4 in the QVS",
    /* 204 */ "%1 – %2: %3 in the window, %4 in the file",
    /* 205 */ "Word %1",
    /* 206 */ "Other words",
    /* 207 */ "Parameter report",
    /* 208 */ "Date and time:",
    /* 209 */ "Port:",
    /* 210 */ "Article No.:",
    /* 211 */ "not used by this type",
    /* 212 */ "The window's values differ from the record last read or sent (not sent yet).",
    /* 213 */ "Parameters printed",
    /* 214 */ "Error while printing parameters",
    /* 215 */ "Count",
    /* 216 */ "Min",
    /* 217 */ "Max",
    /* 218 */ "Mean",
    /* 219 */ "σ",
    /* 220 */ "Demo mode",
    // A file whose name is not in the system's encoding (from an old machine).
    /* 221 */
    "The name of this file is not written in the system's character encoding (UTF-8) and "
    "cannot be used safely. Please rename the file.",
    // The start window: no program could show the list of supported devices.
    /* 222 */ "No program found to show the list of supported devices: %1",
    // The status line of the start and parameter windows, as a screen reader names it.
    /* 223 */ "Status line",
    // The record's model: a stored value its field cannot show; qvsctl's findings on a record
    // and their outcome; an unknown article number of --type.
    /* 224 */ "%1 (stored; the field cannot show this value)",
    /* 225 */ "%1 – %2: %3 does not fit, allowed are %4 to %5.",
    /* 226 */ "%1 – %2: %3 is none of the field's items.",
    /* 227 */ "Record refused, nothing sent (--force sends it anyway).",
    /* 228 */ "Record sent despite the refusal (--force).",
    /* 229 */ "The record passes the checks and the limits of the type.",
    /* 230 */ "Unknown article number:",
    // The report: a field that the type or the filter and correction choice hides.
    /* 231 */ "%1 (not shown)",
    // Numbers not in use; the texts after them keep their numbers.
    /* 232 */ "(unused)",
    /* 233 */ "(unused)",
    /* 234 */ "(unused)",
    /* 235 */ "(unused)",
    /* 236 */ "(unused)",
    /* 237 */ "(unused)",
    /* 238 */ "(unused)",
    /* 239 */ "(unused)",
    // The command-line program: what a write left in the sensor, another sensor than the
    // expected one, busy ports, usage errors (each followed by what it concerns), and the words
    // of its messages.
    /* 240 */ "Not sent: the sensor keeps its parameter record.",
    /* 241 */ "Sent, not verified.",
    /* 242 */ "Sent and read back: the sensor's record differs from the file.",
    /* 243 */ "Unchanged: the sensor already holds the file's record.",
    /* 244 */ "Another sensor than expected, nothing sent:",
    /* 245 */ "Every port that exists is in use.",
    /* 246 */ "No command given.",
    /* 247 */ "Unknown command:",
    /* 248 */ "Unknown option:",
    /* 249 */ "Unexpected argument:",
    /* 250 */ "The command needs exactly one file:",
    /* 251 */ "The option takes no value:",
    /* 252 */ "Missing or invalid value:",
    /* 253 */ "The option does not go with this command:",
    /* 254 */ "Only one of these options:",
    /* 255 */ "Try 'qvsctl --help'.",
    /* 256 */ "standard output",
    /* 257 */ "serial number",
    /* 258 */ "article",
    /* 259 */ "expected",
    // The parameter window's report written as a PDF file by the program itself.
    /* 260 */ "Save report __as PDF…",
    /* 261 */ "Save report as PDF",
    /* 262 */ "PDF documents",
    /* 263 */ "Report saved as PDF",
    /* 264 */
    "Error while saving the report: the file was not written, an earlier file is unchanged.",
    // Printing into a file that could not be written whole.
    /* 265 */
    "Error while printing parameters into the file: not written, an earlier file is unchanged.",
    // Numbers not in use.
    /* 266 */ "(unused)",
    /* 267 */ "(unused)",
    // A field that cannot take the text typed into it, in the status line of its window.
    /* 268 */ "\"%1\" cannot take \"%2\": allowed are %3 to %4.",
    /* 269 */ "\"%1\" cannot take \"%2\".",
    // The comparison box: its button that copies the whole list.
    /* 270 */ "__Copy",
};

const char* glb_texte[TEXT_COUNT] = {};

namespace {

// Starts as the German catalogue, so a text read before start-up has selected the stored
// language is German rather than a null reference.
struct ActiveCatalogueInit {
  ActiveCatalogueInit() { INI_LeseSprachDatei(0, glb_texte); }
};
const ActiveCatalogueInit active_catalogue_init;

}  // namespace

const QVS_SPRACHE* INI_Sprache(int sprache) {
  for (const QVS_SPRACHE& s : glb_sprachtabelle)
    if (s.index == sprache) return &s;
  return nullptr;
}

const QVS_SPRACHE* INI_SpracheMitCode(const char* code) {
  for (const QVS_SPRACHE& s : glb_sprachtabelle)
    if (std::strcmp(s.code, code) == 0) return &s;
  return nullptr;
}

std::string INI_TextMitWerten(const char* text, const std::vector<std::string>& values) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    const int n = p[0] == '%' && p[1] >= '1' && p[1] <= '9' ? p[1] - '1' : -1;
    if (n >= 0 && n < static_cast<int>(values.size())) {
      out += values[n];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

void INI_LeseSprachDatei(int sprache, const char** texte) {
  const QVS_SPRACHE* gewaehlt = INI_Sprache(sprache);
  if (!gewaehlt) gewaehlt = &glb_sprachtabelle[0];
  std::copy(gewaehlt->catalogue, gewaehlt->catalogue + TEXT_COUNT, texte);
  // The run-time's own dialogs follow the active catalogue.
  if (texte == glb_texte) UiSetRunTimeLanguage(gewaehlt->code);
}
