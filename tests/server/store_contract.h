#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// What every store promises, run against each kind of store: a test program instantiates the
// suite with the kinds it has.
namespace server_testing {

struct StoreKind {
  std::string name;
  // A new empty database's address; |scratch| is the test's own folder.
  std::function<std::string(const std::filesystem::path& scratch)> fresh;
};

// Test names and failure messages show the kind by its name.
inline void PrintTo(const StoreKind& kind, std::ostream* out) {
  *out << kind.name;
}

class StoreContractTest : public ::testing::TestWithParam<StoreKind> {};

std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info);

}  // namespace server_testing
