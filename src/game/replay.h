#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPlayHost;

// The game keys of one update step, as the game logic reads them.
struct ReplayInput {
  // Bits of |keys|: the five keyboard actions fired this step (left, right, rotate, down,
  // drop), the space and down keys held (the landing lockout reads them), the left and right
  // mouse buttons held, and a bounce bomb launched. Then what the player did to the game
  // itself: paused it (the statistics and the figures stand, the well goes on) or opened the
  // menu over it (the well stands too).
  static constexpr uint16_t kLeft = 1 << 0, kRight = 1 << 1, kRotate = 1 << 2, kDown = 1 << 3, kDrop = 1 << 4,
                            kSpaceHeld = 1 << 5, kDownHeld = 1 << 6, kMouseLeft = 1 << 7, kMouseRight = 1 << 8,
                            kBounceBomb = 1 << 9, kPaused = 1 << 10, kMenuOpen = 1 << 11;
  static constexpr uint16_t kAll = (1 << 12) - 1;
  // The bit of keyboard action slot |slot| (1 left .. 5 drop).
  static constexpr uint16_t ActionBit(int slot) { return static_cast<uint16_t>(1 << (slot - 1)); }

  uint16_t keys = 0;
  float mouse_dx = 0.0f;  // read only with mouse control on

  bool operator==(const ReplayInput&) const = default;
};

// One update step: its length in whole milliseconds (the game's clock runs in them, so that a
// step replays to the same float the game used) and the keys.
struct ReplayStep {
  static constexpr uint16_t kMaxMilliseconds = 1000;

  uint16_t milliseconds = 0;
  ReplayInput input;

  float dt() const { return static_cast<float>(milliseconds) / 1000.0f; }
  bool operator==(const ReplayStep&) const = default;
};

// A recorded game: what it was played with, every update step's length and keys, and what it
// came to. Together with the rule script and the well it names by their hashes, the seed and
// the steps decide the game whole, so playing the steps again must come to the same result.
//
// The file is small: after a header, the steps go as runs of equal steps, each run written as
// its length and what changed since the run before (a step's length only when it changed), and
// all of it deflated, which takes the frame-to-frame wobble of the step lengths down to a bit or
// two a step. A checksum closes the file.
class CReplay {
 public:
  static constexpr uint32_t kVersion = 2;
  // The rule script every game runs, in the game folder.
  static constexpr const char* kRuleScript = "data\\scripts\\general\\init.txt";
  static constexpr size_t kMaxFileSize = 4 << 20;
  // What the deflated part may unpack to at most.
  static constexpr size_t kMaxBodySize = 64 << 20;
  static constexpr size_t kMaxNameLength = 255;
  // More steps than ten hours at a thousand steps a second are taken as a broken file.
  static constexpr uint64_t kMaxSteps = 36'000'000;

  struct Header {
    uint64_t rules_hash = 0;  // of the rule script
    uint64_t well_hash = 0;   // of the well's matrix file
    int game_type = 0;
    int difficulty = 0;
    int fall_type = 0;
    int control_device = 0;
    float mouse_sen = 0.5f;
    float bonus_time = 0.0f;  // the bonus period when a tool shortened it; 0: the rule script's
    uint32_t seed = 0;
    float start_time = 0.0f;  // the game clock when the game started
    // The length of the step the game started in: the figures take their first step with it.
    uint16_t start_milliseconds = 0;
    std::string player;

    bool operator==(const Header&) const = default;
  };
  struct Result {
    int score = 0;
    int lines = 0;
    int level = 0;

    bool operator==(const Result&) const = default;
  };

  Header header;
  Result result;

  // Appends one update step (recording).
  void AddStep(const ReplayStep& step);
  // Calls on_step(const ReplayStep&) for every step in order (playback).
  template <typename F>
  void ForEachStep(F&& on_step) const {
    for (const Run& run : runs_) {
      for (uint32_t i = 0; i < run.count; ++i)
        on_step(run.step);
    }
  }
  uint64_t step_count() const { return step_count_; }

  std::string Encode() const;
  // The replay in |bytes|; nullopt, with a log line naming |source| and the fault, for a file
  // of another format version, cut short, or altered.
  static std::optional<CReplay> Decode(std::string_view bytes, const char* source);

  // Writes the file atomically; false with a log line when it cannot.
  bool Save(const std::filesystem::path& path) const;
  // Reads and decodes a file; nullopt with a log line when it cannot.
  static std::optional<CReplay> Load(const std::filesystem::path& path);

  // The hash the header keeps of a file's bytes (64-bit FNV-1a).
  static uint64_t Hash(std::string_view bytes);
  // The hash of the game-folder file |game_path|; 0 when it cannot be read.
  static uint64_t FileHash(const char* game_path);

 private:
  struct Run {
    ReplayStep step;
    uint32_t count = 0;
  };
  std::vector<Run> runs_;
  uint64_t step_count_ = 0;
};

// The game keys |host| holds and fired this step, as a replay keeps them. The caller adds what
// the host does not know: a bounce bomb launched, the game paused, the menu open.
ReplayInput ReadInput(const CPlayHost& host);

// Whether |header| names the game folder's rule script and well; logs the refusal of the replay
// |source| when not.
bool MatchesGameFolder(const CReplay::Header& header, const char* source);
