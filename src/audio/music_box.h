#pragma once

// The user's playlist player. Not built yet: the sound engine has none.
class CMusicBox {
 public:
  void Resume() {}
  void Pause() {}
  void Stop() {}
  void Next() {}
  void Previous() {}
};
