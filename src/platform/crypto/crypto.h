#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct crypto_hash_sha256_state;

// SHA-256 and Ed25519 signatures, for checking that a theme archive is what its maker signed.
namespace platform::crypto {

using Digest = std::array<uint8_t, 32>;
using PublicKey = std::array<uint8_t, 32>;
using SecretKey = std::array<uint8_t, 64>;
using Signature = std::array<uint8_t, 64>;

// A running SHA-256 over pieces of data.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void Update(std::string_view data);
  // The digest of everything given so far; the object must not be updated afterwards.
  Digest Final();

 private:
  std::unique_ptr<crypto_hash_sha256_state> state_;
};

// True when |signature| is |public_key|'s signature of exactly |message|.
bool Verify(std::string_view message, const Signature& signature, const PublicKey& public_key);
Signature Sign(std::string_view message, const SecretKey& secret_key);
// A fresh key pair from the system's random source.
void NewKeyPair(PublicKey& public_key, SecretKey& secret_key);
// The key pair that |seed| always gives: for fixtures that must agree on a key without sharing
// a file.
void KeyPairFromSeed(const std::array<uint8_t, 32>& seed, PublicKey& public_key, SecretKey& secret_key);

// Lower-case hexadecimal, two digits a byte.
std::string ToHex(const uint8_t* data, size_t size);
template <size_t N>
std::string ToHex(const std::array<uint8_t, N>& bytes) {
  return ToHex(bytes.data(), N);
}
// Reads exactly 2 * N hexadecimal digits (either case); nothing on any other text.
template <size_t N>
std::optional<std::array<uint8_t, N>> FromHex(std::string_view text);

}  // namespace platform::crypto
