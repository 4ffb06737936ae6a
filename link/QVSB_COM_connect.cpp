// Connection: open the port, probe or wake the sensor, read its identification, look the
// device type up; and the search over COM1 to COM10.
#include <cstdio>
#include <cstring>
#include <string>

#include "link/QVSB_COM.h"
#include "link/QVSB_COM_internal.h"
#include "link/QVSB_PRODUCTS.h"
#include "platform/os/serial.h"
#include "platform/os/user_notices.h"
#include "settings/QVSB_INI.h"
#include "ui/QVSB_LANG.h"

char glb_tmp_buffer[512];

namespace {

constexpr int kIdentLength = 36;
constexpr int kScanFirstPort = 1;
constexpr int kScanLastPort = 10;

// Where the identification text keeps its fields: "AAAAAAAA,BBBB,C,DDDDDD,EEEE,FFFFFF".
struct IdentField {
  int offset, length;
  char* target;
};
const IdentField kIdentFields[] = {
    {0, 8, glb_sensorkennung.article_nr}, {9, 4, glb_sensorkennung.batch_1},
    {14, 1, glb_sensorkennung.batch_2},   {16, 6, glb_sensorkennung.batch_3},
    {23, 4, glb_sensorkennung.serial_nr}, {28, 6, glb_sensorkennung.sw_version},
};
const int kIdentCommas[] = {8, 13, 15, 22, 27};

// The device opened instead of the port number's own, when one is set.
std::string geraetepfad;

// Why a port did not open, by the serial layer's result.
struct OeffnenFehler {
  int result;
  int text;
};
constexpr OeffnenFehler kOeffnenFehler[] = {
    {kSerialNoSuchPort, 175}, {kSerialPermissionDenied, 176}, {kSerialInUse, 177},
    {kSerialOpenFailed, 178}, {kSerialBadArgument, 178},
};

// Wakes a sensor that does not answer commands yet and receives its 36 identification bytes
// into the buffer. 0 or -1.
int WeckeSensor() {
  const int port = glb_system.com_port;
  // RTS pulses and the 0x00 byte; a line without RTS (a pseudo-terminal) refuses the escape,
  // which does not matter: the byte alone wakes the sensor there.
  ComSetEscape(port, SETRTS);
  Delay(COM_SETTLE_PAUSE);
  ComWrtByte(port, 0x00);
  COM_WarteAufSendeschlange();
  Delay(COM_POLL_PAUSE);
  ComSetEscape(port, CLRRTS);
  Delay(COM_POLL_PAUSE);
  ComSetEscape(port, SETRTS);
  Delay(COM_BYTE_PAUSE);
  // Two carriage returns, answered by CR LF; this also discards what the wake-up produced.
  if (COM_SendeBefehl("\r\r", "\r\n") != 0) return -1;
  if (!COM_EmpfangeGenau(kIdentLength)) return -1;
  if (ComRd(port, reinterpret_cast<char*>(glb_com_puffer), kIdentLength) != kIdentLength) {
    return -1;
  }
  return 0;
}

bool IdentLayoutOk() {
  for (int position : kIdentCommas) {
    if (glb_com_puffer[position] != ',') return false;
  }
  return true;
}

void CopyIdentFields() {
  for (const IdentField& field : kIdentFields) {
    std::memcpy(field.target, glb_com_puffer + field.offset, field.length);
    field.target[field.length] = '\0';
  }
}

int ConnectFailed() {
  CloseCom(glb_system.com_port);
  UiSetWaitCursor(false);
  return 1;
}

}  // namespace

void COM_SetzeGeraetepfad(const std::string& path) {
  geraetepfad = path;
}

std::string COM_OeffnenFehlerText(int result) {
  std::string text = glb_texte[143];
  for (const OeffnenFehler& f : kOeffnenFehler)
    if (f.result == result) return text + "\n" + glb_texte[f.text];
  return text;
}

int COM_Connect() {
  const int port = glb_system.com_port;
  // 1.-2. Open with the line settings (an open port is opened again, settings re-applied).
  UiSetWaitCursor(true);
  if (OpenComConfig(port, geraetepfad.c_str(), COM_BAUDRATE, COM_PARITY, COM_DATABITS, COM_STOPBITS,
                    COM_INQ_SIZE, COM_OUTQ_SIZE) < 0) {
    return ConnectFailed();
  }
  SetComTime(port, COM_TIMEOUT);
  // 3. No identification until this attempt has read one.
  std::memset(&glb_sensorkennung, 0, sizeof glb_sensorkennung);

  // 4.-6. A sensor that answers a value request gives its identification in the device data;
  // one that does not is woken and sends it after the wake-up answer.
  int probe = 0;
  if (COM_ReadValue('M', &probe) == 0) {
    if (COM_LeseGeraetedaten() != 0) return ConnectFailed();
  } else if (WeckeSensor() != 0) {
    return ConnectFailed();
  }

  // 7.-8. A text without its commas is not an identification; no message for it.
  if (!IdentLayoutOk()) return ConnectFailed();
  CopyIdentFields();

  // 9.-10. A known device type, or the unknown-device message.
  if (PD_GetVorgaben() == 0) {
    UiSetWaitCursor(false);
    return 0;
  }
  std::snprintf(glb_tmp_buffer, sizeof glb_tmp_buffer, "%s: %s", glb_texte[137],
                glb_sensorkennung.article_nr);
  UiMessagePopup(glb_texte[134], glb_tmp_buffer, MessageIcon::Error);
  return ConnectFailed();
}

int COM_ConnectToQVS() {
  // 1. The configured port first.
  if (COM_Connect() == 0) return 0;
  // 2. Then every port in turn, the configured one included; remember the one that worked.
  for (int port = kScanFirstPort; port <= kScanLastPort; ++port) {
    glb_system.com_port = port;
    if (COM_Connect() == 0) {
      INI_WriteSystemVariables();
      return 0;
    }
  }
  // 3. Nothing found: the port number stays at the last one tried, unstored.
  return 1;
}
