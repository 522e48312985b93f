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

namespace vpc {
namespace {

uint8_t NoDeviceRead(uint16_t) {
  return 0xFF;
}

void NoDeviceWrite(uint16_t, uint8_t) {}

struct PortHandlers {
  uint8_t (*read)(uint16_t port);
  void (*write)(uint16_t port, uint8_t value);
  const PortDevice* device;
};

constexpr size_t DEVICE_LIMIT = 256;

// Device 0 is no device; it answers every port until a device attaches. The handlers of a
// device are taken when it attaches.
std::array<PortHandlers, DEVICE_LIMIT> gs_Devices = {{{NoDeviceRead, NoDeviceWrite, nullptr}}};
size_t gs_DeviceCount = 1;
std::array<uint8_t, 0x10000> gs_Ports;

uint8_t DeviceNumber(const PortDevice* device) {
  if (device == nullptr) return 0;
  for (size_t i = 1; i < gs_DeviceCount; ++i) {
    if (gs_Devices[i].device == device) return static_cast<uint8_t>(i);
  }
  if (gs_DeviceCount == DEVICE_LIMIT) {
    std::fprintf(stderr, "virtual PC: more than %zu port devices\n", DEVICE_LIMIT - 1);
    std::abort();
  }
  gs_Devices[gs_DeviceCount] = {device->read != nullptr ? device->read : NoDeviceRead,
                                device->write != nullptr ? device->write : NoDeviceWrite, device};
  return static_cast<uint8_t>(gs_DeviceCount++);
}

}  // namespace

void ResetPorts() {
  gs_Ports.fill(0);
  gs_DeviceCount = 1;
}

void AttachPorts(uint16_t first, uint16_t count, const PortDevice* device) {
  uint8_t number = DeviceNumber(device);
  for (uint32_t port = first; port < uint32_t{first} + count && port < gs_Ports.size(); ++port) {
    gs_Ports[port] = number;
  }
}

}  // namespace vpc

uint8_t inb(uint16_t port) {
  return vpc::gs_Devices[vpc::gs_Ports[port]].read(port);
}

void outb(uint16_t port, uint8_t value) {
  vpc::gs_Devices[vpc::gs_Ports[port]].write(port, value);
}
