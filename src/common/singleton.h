#pragma once

// The game's managers and game objects: one per process, created on first use through
// Instance() and deleted by the shutdown code (Main_Exit, the graphics engine's release
// sequence, the release of the whole process) in the order it chooses.
//
// What the process still holds at its very end is past every order: the log may be gone, and
// so may the GL context. A kProcess object is deleted then all the same; a kDevice object (one
// that holds device objects, which must die before the context) is left to the system, since
// deleting it would call into a context that no longer exists.
//
// The log is the one process-wide object outside this form: everything here logs until its
// last moment, so the log is made first and never destroyed.
enum class SingletonLifetime { kProcess, kDevice };

template <class T, SingletonLifetime lifetime = SingletonLifetime::kProcess>
class Singleton {
 public:
  static T* Instance() {
    if (!holder_.object) holder_.object = new T();
    return holder_.object;
  }
  // The object if it exists, without creating it.
  static T* Existing() { return holder_.object; }
  static void Delete() {
    delete holder_.object;
    holder_.object = nullptr;
  }

 protected:
  Singleton() = default;

 private:
  struct Holder {
    T* object = nullptr;
    ~Holder() {
      if constexpr (lifetime == SingletonLifetime::kProcess) delete object;
    }
  };
  static inline Holder holder_;
};
