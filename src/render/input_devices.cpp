#include <algorithm>

#include "common/log.h"
#include "render/graphics_engine.h"
#include "render/keyboard.h"
#include "render/mouse.h"

namespace {

using platform::input::AcquireResult;
using platform::input::InputSource;

// Takes a device again, retrying while the layer answers that input was lost; the answer
// changes within a few tries, the bound keeps a broken layer from hanging the loop.
template <class AcquireFn>
AcquireResult Reacquire(AcquireFn acquire) {
  constexpr int kMaxTries = 8;
  AcquireResult result = acquire();
  for (int tries = 1; result == AcquireResult::kInputLost && tries < kMaxTries; ++tries)
    result = acquire();
  return result;
}

// DirectInput's name of an acquire answer, as the log prints result codes. A device that cannot
// be taken because the window is not in front is refused by DirectInput as "other application
// has priority".
const char* AcquireErrorName(AcquireResult result) {
  switch (result) {
    case AcquireResult::kOk:
      return "DI_OK";
    case AcquireResult::kInputLost:
      return "DIERR_INPUTLOST";
    case AcquireResult::kNotAvailable:
      return "DIERR_OTHERAPPHASPRIO";
  }
  return "E_FAIL";
}

// Whether a device just made is ready for use. The game's window is often not in front yet when
// the devices are made, and then refuses them (DIERR_OTHERAPPHASPRIO): that is no failure, as
// the window's activation takes them, as it does after every switch back to the game. Any other
// refusal is logged with its answer.
bool ReadyAtCreation(AcquireResult result, const char* error_line) {
  if (result == AcquireResult::kOk || result == AcquireResult::kNotAvailable) return true;
  LogMessage(error_line, AcquireErrorName(result));
  return false;
}

// The layer every input device reads from; logs when there is none.
InputSource* OpenDevice(const char* create_line, const char* error_line) {
  LogMessage("%s", create_line);
  InputSource* source = CGraphicsEngine::Instance()->input();
  if (!source) LogMessage(error_line, "no input layer");
  return source;
}

}  // namespace

CKeyboard::CKeyboard()
    : device_(OpenDevice("Creating keyboard device", "Error, couldn't create keyboard device. Code = %s")) {
  if (!device_) return;
  if (!ReadyAtCreation(device_->AcquireKeyboard(), "Error, couldn't activate keyboard. Code = %s")) return;
  ResetKeys();
  LogMessage("Complete");
}

CKeyboard::~CKeyboard() {
  LogMessage("Release keyboard device");
  if (device_) device_->UnacquireKeyboard();
  LogMessage("Complete");
}

void CKeyboard::ResetKeys() {
  for (KeyRecord& record : keys_)
    record = {1.0f, 0.1f, 0, 0.0f, false, 0};
}

void CKeyboard::Activate() {
  if (device_) device_->AcquireKeyboard();
}

void CKeyboard::BindAction(int slot, int key1, int key2, float repeat_delay, float repeat_interval) {
  if (slot < 0 || slot >= kActionCount) return;
  actions_[static_cast<size_t>(slot)] = {key1, key2, true};
  for (const int key : {key1, key2})
    if (IsKey(key)) keys_[static_cast<size_t>(key)] = {repeat_delay, repeat_interval, 0, 0.0f, false, 0};
}

bool CKeyboard::ActionFired(int slot) const {
  if (slot < 0 || slot >= kActionCount) return false;
  const Action& a = actions_[static_cast<size_t>(slot)];
  return fired(a.key1) || fired(a.key2);
}

void CKeyboard::Update() {
  if (!device_) return;
  platform::input::KeyState state;
  if (!device_->ReadKeyboard(state, events_)) {
    LogMessage("Failed getdevicestate");
    Reacquire([this] { return device_->AcquireKeyboard(); });
    LogMessage("activated");
    for (KeyRecord& record : keys_) {
      record.fired = false;
      record.presses = 0;
    }
    return;
  }
  // Every press acts once: one that came and went since the last update still fires, and a key
  // pressed again before this update fires once more in the next.
  for (const platform::input::KeyEvent& event : events_)
    if (event.down && IsKey(event.key)) ++keys_[static_cast<size_t>(event.key)].presses;
  const float now = CGraphicsEngine::Instance()->game_time();
  for (size_t i = 0; i < keys_.size(); ++i) {
    KeyRecord& record = keys_[i];
    const bool down = (state[i] & 0x80) != 0;
    record.fired = false;
    if (record.presses > 0) {
      --record.presses;
      record.fired = true;
      record.last_time = now;
      record.state = 1;
      continue;
    }
    if (!down) {
      record.state = 0;
      continue;
    }
    if (record.state == 0) {
      record.fired = true;
      record.last_time = now;
      record.state = 1;
    } else if (record.state == 1) {
      if (now - record.last_time >= record.repeat_delay) {
        record.fired = true;
        record.last_time = now;
        record.state = 2;
      }
    } else {
      record.fired = true;
    }
  }
}

CMouse::CMouse() : device_(OpenDevice("Creating mouse device", "Error, couldn't create mouse device. Code = %s")) {
  if (!device_) return;
  if (!ReadyAtCreation(device_->AcquireMouse(), "Error, couldn't activate mouse. Code = %s")) return;
  LogMessage("Complete");
}

CMouse::~CMouse() {
  LogMessage("Release mouse device");
  if (device_) device_->UnacquireMouse();
  LogMessage("Complete");
}

void CMouse::Activate() {
  if (device_) device_->AcquireMouse();
}

void CMouse::Update() {
  if (!device_) return;
  platform::input::MouseState state;
  if (!device_->ReadMouse(state)) {
    Reacquire([this] { return device_->AcquireMouse(); });
    return;
  }
  dx = static_cast<float>(state.dx);
  dy = static_cast<float>(state.dy);
  x = std::clamp(x + dx * speed, 0.0f, 1.0f);
  y = std::clamp(y + dy * speed, 0.0f, 1.0f);
  button0 = state.buttons[0];
  button1 = state.buttons[1];
  button2 = state.buttons[2];
}
