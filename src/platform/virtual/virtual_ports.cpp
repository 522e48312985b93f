// I/O ports of the virtual PC.
#include <array>

#include "platform/virtual/virtual_internal.h"
#include "platform/virtual/virtual_pc.h"

namespace vpc {
namespace {

std::array<const PortDevice*, 0x10000> gs_Ports;

}  // namespace

void ResetPorts() {
  gs_Ports.fill(nullptr);
}

void AttachPorts(uint16_t first, uint16_t count, const PortDevice* device) {
  for (uint32_t port = first; port < uint32_t{first} + count && port < gs_Ports.size(); ++port) {
    gs_Ports[port] = device;
  }
}

}  // namespace vpc

uint8_t inb(uint16_t port) {
  const vpc::PortDevice* device = vpc::gs_Ports[port];
  return device != nullptr && device->read != nullptr ? device->read(port) : 0xFF;
}

void outb(uint16_t port, uint8_t value) {
  const vpc::PortDevice* device = vpc::gs_Ports[port];
  if (device != nullptr && device->write != nullptr) device->write(port, value);
}
