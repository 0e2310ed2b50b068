#pragma once

#include <memory>

// The game's managers and game objects: one per process, created on first use through
// Instance() and deleted at shutdown in the order the shutdown code chooses.
template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (!instance_) instance_.reset(new T());
    return instance_.get();
  }
  // The object if it exists, without creating it.
  static T* Existing() { return instance_.get(); }
  static void Delete() { instance_.reset(); }

 protected:
  Singleton() = default;

 private:
  static inline std::unique_ptr<T> instance_;
};
