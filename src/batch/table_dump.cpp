// --dump and --json: the working disk's table in the two forms that sfdisk prints.
#include <cstdio>
#include <string>
#include <vector>

#include "batch/batch_steps.h"
#include "disk/byte_fields.h"
#include "disk/drive_ops.h"

namespace {

struct DumpedPartition {
  std::string node;
  uint64_t start;
  uint64_t sectors;
  unsigned type;
  bool bootable;
};

// The name of partition n of the disk at path, as sfdisk forms it: a "p" between a name that
// ends in a digit and the number.
std::string PartitionName(const std::string& path, int n) {
  bool digit = !path.empty() && path.back() >= '0' && path.back() <= '9';
  return path + (digit ? "p" : "") + std::to_string(n);
}

void PrintDump(const std::string& device, uint32_t id, const std::vector<DumpedPartition>& parts) {
  std::printf("label: dos\nlabel-id: 0x%08x\ndevice: %s\nunit: sectors\nsector-size: 512\n\n", id,
              device.c_str());
  for (const DumpedPartition& p : parts) {
    std::printf("%s : start=%12llu, size=%12llu, type=%x%s\n", p.node.c_str(),
                static_cast<unsigned long long>(p.start),
                static_cast<unsigned long long>(p.sectors), p.type, p.bootable ? ", bootable" : "");
  }
}

// A JSON string: the path between quotes, its quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

void PrintJson(const std::string& device, uint32_t id, const std::vector<DumpedPartition>& parts) {
  std::printf(
      "{\n   \"partitiontable\": {\n      \"label\": \"dos\",\n      \"id\": \"0x%08x\",\n"
      "      \"device\": %s,\n      \"unit\": \"sectors\",\n      \"sectorsize\": 512",
      id, Quoted(device).c_str());
  if (!parts.empty()) std::printf(",\n      \"partitions\": [\n");
  for (size_t i = 0; i < parts.size(); ++i) {
    const DumpedPartition& p = parts[i];
    std::printf(
        "%s\n            \"node\": %s,\n            \"start\": %llu,\n"
        "            \"size\": %llu,\n            \"type\": \"%x\"%s\n         }",
        i == 0 ? "         {" : "{", Quoted(p.node).c_str(),
        static_cast<unsigned long long>(p.start), static_cast<unsigned long long>(p.sectors),
        p.type, p.bootable ? ",\n            \"bootable\": true" : "");
    std::printf(i + 1 < parts.size() ? "," : "\n      ]");
  }
  std::printf("\n   }\n}\n");
}

}  // namespace

int DumpTable(const BatchRequest& request, const PartList* list) {
  static uint8_t mbr[SECTOR_SIZE];
  if (ReadSectors(0, 1, mbr) != 0) {
    Complain("%s: the MBR cannot be read", request.diskPath.c_str());
    return BATCH_REFUSED;
  }
  if (!HasSignature(mbr)) {
    Complain("%s does not contain a recognized partition table", request.diskPath.c_str());
    return BATCH_REFUSED;
  }
  // The table's order: the slots, then the logicals in chain order.
  std::vector<DumpedPartition> parts;
  for (int number = 1; number <= list->lastNumber; ++number) {
    int found = FindByNumber(list, number);
    if (found == 0) continue;
    const PartInfo& r = list->entries[found - 1];
    if (!IsUsed(&r)) continue;
    parts.push_back({PartitionName(request.diskPath, number), PartStartLba(&r, list->drive),
                     PartSectors(&r, list->drive), r.systemId, r.boot == ACTIVE});
  }
  uint32_t id = ReadDword(mbr + DISK_ID_OFFSET);
  if (request.action == BatchAction::JSON) {
    PrintJson(request.diskPath, id, parts);
  } else {
    PrintDump(request.diskPath, id, parts);
  }
  return BATCH_DONE;
}
