// Replays: any bytes are refused or read into a replay that writes back to a file reading the
// same again. Each input is tried as it is and with its checksum made right, so that the body's
// reader sees the mutations too.
#include <string>

#include "fuzz_support.h"
#include "game/replay.h"

namespace {

void Check(std::string_view bytes) {
  const std::optional<CReplay> replay = CReplay::Decode(bytes, "fuzz");
  if (!replay) return;
  FUZZ_CHECK(replay->step_count() <= CReplay::kMaxSteps);
  FUZZ_CHECK(replay->header.player.size() <= CReplay::kMaxNameLength);
  const std::optional<CReplay> again = CReplay::Decode(replay->Encode(), "fuzz");
  FUZZ_CHECK(again && again->header == replay->header && again->result == replay->result &&
             again->step_count() == replay->step_count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  if (size >= 8) {
    uint64_t checksum = CReplay::Hash(std::string_view(bytes).substr(0, size - 8));
    for (size_t i = size - 8; i < size; ++i, checksum >>= 8)
      bytes[i] = static_cast<char>(checksum & 0xFF);
    Check(bytes);
  }
  fuzz_support::DropLog();
  return 0;
}
