// The system's serial-port list and the device manager's ports, read only.
#ifdef _WIN32

#include "platform/os/serial_windows_devices.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: the setup headers build on its types.
#include <devguid.h>
#include <setupapi.h>

#include <vector>

namespace serial_os {
namespace {

std::string ComName(int port) {
  return "COM" + std::to_string(port);
}

// A REG_SZ value as text ("" when it is missing or of another type).
std::string TextValue(HKEY key, const char* name) {
  char data[256];
  DWORD type = 0, size = sizeof data - 1;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return "";
  data[size] = '\0';
  return data;
}

std::string DeviceProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  char data[256];
  DWORD type = 0;
  if (!SetupDiGetDeviceRegistryPropertyA(devices, &device, property, &type,
                                         reinterpret_cast<BYTE*>(data), sizeof data - 1, nullptr) ||
      type != REG_SZ)
    return "";
  data[sizeof data - 1] = '\0';
  return data;
}

}  // namespace

std::string SerialCommDevice(int port) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return "";
  const std::string wanted = ComName(port);
  std::string found;
  for (DWORD index = 0; found.empty(); ++index) {
    char name[256];
    DWORD nameSize = sizeof name;
    if (RegEnumValueA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    if (_stricmp(TextValue(key, name).c_str(), wanted.c_str()) == 0) found = name;
  }
  RegCloseKey(key);
  return found;
}

void DeviceManagerPort(int port, std::string* maker, std::string* friendlyName) {
  HDEVINFO devices = SetupDiGetClassDevsA(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return;
  const std::string wanted = ComName(port);
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    const std::string portName = TextValue(key, "PortName");
    RegCloseKey(key);
    if (_stricmp(portName.c_str(), wanted.c_str()) != 0) continue;
    const std::string name = DeviceProperty(devices, device, SPDRP_FRIENDLYNAME);
    const std::string manufacturer = DeviceProperty(devices, device, SPDRP_MFG);
    if (!name.empty()) *friendlyName = name;
    if (!manufacturer.empty()) *maker = manufacturer;
    break;
  }
  SetupDiDestroyDeviceInfoList(devices);
}

}  // namespace serial_os

#endif  // _WIN32
