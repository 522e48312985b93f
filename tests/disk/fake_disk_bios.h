// A scripted INT 13h for the drive layer's tests: drives described by what they answer, sectors
// kept in memory, and a log of every call.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct FakeDrive {
  uint8_t number = 0x80;
  bool answersParameters = true;  // function 08h succeeds
  uint16_t cylinders = 100;       // as function 08h reports them (at most 1024)
  uint8_t heads = 16;
  uint8_t sectorsPerTrack = 63;
  bool extensions = false;      // 41h answers with the signature
  uint16_t extensionBits = 1;   // CX of 41h
  bool parametersFail = false;  // 48h fails
  uint64_t totalSectors = 0;    // 48h's count; 0: cylinders x heads x sectors
};

struct FakeCall {
  uint8_t function;
  uint8_t drive;
  uint32_t lba;  // for transfers
  uint32_t count;
};

class FakeDiskBios {
 public:
  // Installs itself as INT 13h of a freshly reset virtual PC.
  FakeDiskBios();
  ~FakeDiskBios();

  void AddDrive(const FakeDrive& drive);
  // The next `times` transfers on any drive fail with status.
  void FailNext(int times, uint8_t status) { failTimes_ = times, failStatus_ = status; }
  // A transfer touching lba fails with status for ever.
  void MarkBad(uint32_t lba, uint8_t status) { bad_[lba] = status; }

  std::vector<uint8_t>& Sector(uint8_t drive, uint32_t lba);
  const std::vector<FakeCall>& Calls() const { return calls_; }
  std::vector<FakeCall> Transfers(uint8_t function) const;
  int CountOf(uint8_t function) const;
  void ClearLog() { calls_.clear(); }

  static void Handler(struct RegisterBlock& regs, struct SegmentBlock& sregs);

 private:
  void Answer(RegisterBlock& regs, SegmentBlock& sregs);
  const FakeDrive* Find(uint8_t number) const;
  uint8_t Transfer(uint8_t function, uint8_t drive, uint32_t lba, uint32_t count, uint8_t* buffer);

  std::vector<FakeDrive> drives_;
  std::map<std::pair<uint8_t, uint32_t>, std::vector<uint8_t>> sectors_;
  std::map<uint32_t, uint8_t> bad_;
  std::vector<FakeCall> calls_;
  int failTimes_ = 0;
  uint8_t failStatus_ = 0;
};
