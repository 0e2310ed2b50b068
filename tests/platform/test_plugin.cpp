// An exported C symbol, found by name, returning a known 42.
extern "C" __attribute__((visibility("default"))) int test_Answer() {
  return 42;
}
