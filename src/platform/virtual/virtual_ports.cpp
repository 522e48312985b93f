// I/O ports of the virtual PC.
//
// Every port holds the number of the device that answers it, and every device number its two
// handlers, never null: an access is two loads and a call. The screen makes six port accesses for
// every 8 pixels it paints.
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/virtual/virtual_internal.h"
#include "platform/virtual/virtual_pc.h"
#include "platform/virtual/virtual_state.h"

namespace vpc {

uint8_t NoDeviceRead(uint16_t) {
  return 0xFF;
}

void NoDeviceWrite(uint16_t, uint8_t) {}

namespace {

// The handlers of a device are taken when it attaches.
uint8_t DeviceNumber(const PortDevice* device) {
  if (device == nullptr) return 0;
  for (size_t i = 1; i < gs_Pc.ports.deviceCount; ++i) {
    if (gs_Pc.ports.devices[i].device == device) return static_cast<uint8_t>(i);
  }
  if (gs_Pc.ports.deviceCount == PORT_DEVICE_LIMIT) {
    std::fprintf(stderr, "virtual PC: more than %zu port devices\n", PORT_DEVICE_LIMIT - 1);
    std::abort();
  }
  gs_Pc.ports.devices[gs_Pc.ports.deviceCount] = {
      device->read != nullptr ? device->read : NoDeviceRead,
      device->write != nullptr ? device->write : NoDeviceWrite, device};
  return static_cast<uint8_t>(gs_Pc.ports.deviceCount++);
}

}  // namespace

void ResetPorts() {
  gs_Pc.ports.devicesOfPorts.fill(0);
  gs_Pc.ports.deviceCount = 1;
}

void AttachPorts(uint16_t first, uint16_t count, const PortDevice* device) {
  uint8_t number = DeviceNumber(device);
  for (uint32_t port = first;
       port < uint32_t{first} + count && port < gs_Pc.ports.devicesOfPorts.size(); ++port) {
    gs_Pc.ports.devicesOfPorts[port] = number;
  }
}

}  // namespace vpc

uint8_t inb(uint16_t port) {
  return vpc::gs_Pc.ports.devices[vpc::gs_Pc.ports.devicesOfPorts[port]].read(port);
}

void outb(uint16_t port, uint8_t value) {
  vpc::gs_Pc.ports.devices[vpc::gs_Pc.ports.devicesOfPorts[port]].write(port, value);
}
