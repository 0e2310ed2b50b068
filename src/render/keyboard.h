#pragma once

#include <array>

#include "common/singleton.h"
#include "platform/input/input.h"

// The keyboard as the game reads it: once per update the key state and the presses since the
// last update are fetched and turned into per-key "fired" flags with auto-repeat in game time,
// and into 20 action slots.
class CKeyboard : public Singleton<CKeyboard> {
 public:
  static constexpr int kActionCount = 20;
  static constexpr int kKeyCount = 256;

  struct Action {
    int key1 = 0;
    int key2 = 0;  // -1 = none
    bool bound = false;
  };

  struct KeyRecord {
    float repeat_delay = 0;     // seconds from the first fire to the repeating ones
    float repeat_interval = 0;  // stored for the settings; the update fires every step once repeating
    int state = 0;              // 0 up, 1 pressed once, 2 repeating
    float last_time = 0;        // game time of the last fire
    bool fired = false;         // fired in this update
    int presses = 0;            // presses read but not yet acted on (more than one came in an update)
  };

  ~CKeyboard();

  // Once per update step.
  void Update();
  // Takes the device again (on application activation).
  void Activate();
  // Stores |slot| and resets both keys' records to the given delay and interval. -1 = no key.
  void BindAction(int slot, int key1, int key2, float repeat_delay, float repeat_interval);

  bool fired(int key) const { return IsKey(key) && keys_[static_cast<size_t>(key)].fired; }
  // The action fires in this update when its first or second key did.
  bool ActionFired(int slot) const;
  const Action& action(int slot) const { return actions_[static_cast<size_t>(slot)]; }
  const KeyRecord& key(int key) const { return keys_[static_cast<size_t>(key)]; }

 private:
  friend class Singleton<CKeyboard>;
  CKeyboard();

  static bool IsKey(int key) { return key >= 0 && key < kKeyCount; }
  void ResetKeys();

  platform::input::InputSource* device_;
  std::array<Action, kActionCount> actions_{};
  std::array<KeyRecord, kKeyCount> keys_{};
  platform::input::KeyEvents events_;  // kept between updates for its memory
};
