// What Windows knows about the device behind a COM port name, for the port dialog: the
// system's serial-port list (HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, which every
// serial driver fills with its kernel device and port name) and, for devices the device
// manager lists among its ports, their friendly name and maker. Everything is only read.
#pragma once

#ifdef _WIN32

#include <string>

namespace serial_os {

// The kernel device ("\Device\Serial0", "\Device\VCP0") that the serial-port list names for
// "COM<port>"; "" when the list has no such port.
std::string SerialCommDevice(int port);
// Friendly name ("USB Serial Port (COM3)") and maker of the device manager's port that is
// "COM<port>"; both unchanged when there is none.
void DeviceManagerPort(int port, std::string* maker, std::string* friendlyName);

}  // namespace serial_os

#endif  // _WIN32
