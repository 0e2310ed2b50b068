/*
 * Implements the crypto interface on libsodium. Every call into the library is preceded by
 * EnsureSodium, either in the same function or in Sha256's constructor, which Update and Final
 * rely on. Sha256 keeps libsodium's state on the heap, so the header needs only a forward
 * declaration. Hex conversion is done by hand, and FromHex is compiled here for 32- and 64-byte
 * arrays only.
 */
#include "platform/crypto/crypto.h"

#include <sodium.h>

#include <cstdlib>

namespace platform::crypto {

namespace {

// libsodium must be set up once before its first use; it fails only without a random source.
void EnsureSodium() {
  // The local static runs sodium_init only on the first call, and its initialization is
  // thread-safe; a result of 1 (already initialized) also counts as ready.
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();
}

// Returns the value of one hexadecimal digit in either case, or -1 for any other character, which
// makes FromHex fail.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The header's array sizes must match libsodium's, because the calls below pass data() with no
// length.
static_assert(crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_SECRETKEYBYTES == 64 && crypto_sign_BYTES == 64);

Sha256::Sha256() : state_(std::make_unique<crypto_hash_sha256_state>()) {
  EnsureSodium();
  crypto_hash_sha256_init(state_.get());
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view data) {
  crypto_hash_sha256_update(state_.get(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

Digest Sha256::Final() {
  Digest digest;
  crypto_hash_sha256_final(state_.get(), digest.data());
  return digest;
}

bool Verify(std::string_view message, const Signature& signature, const PublicKey& public_key) {
  EnsureSodium();
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), public_key.data()) == 0;
}

Signature Sign(std::string_view message, const SecretKey& secret_key) {
  EnsureSodium();
  Signature signature;
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), secret_key.data());
  return signature;
}

void NewKeyPair(PublicKey& public_key, SecretKey& secret_key) {
  EnsureSodium();
  crypto_sign_keypair(public_key.data(), secret_key.data());
}

void KeyPairFromSeed(const std::array<uint8_t, 32>& seed, PublicKey& public_key, SecretKey& secret_key) {
  EnsureSodium();
  static_assert(crypto_sign_SEEDBYTES == 32);
  crypto_sign_seed_keypair(public_key.data(), secret_key.data(), seed.data());
}

std::string ToHex(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    // The high nibble goes first: byte 0xA5 gives "a" and then "5".
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 15];
  }
  return text;
}

template <size_t N>
std::optional<std::array<uint8_t, N>> FromHex(std::string_view text) {
  // A wrong length fails before any digit is read: "abc" for N = 32 returns nothing.
  if (text.size() != 2 * N) return std::nullopt;
  std::array<uint8_t, N> bytes;
  for (size_t i = 0; i < N; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For example, "7f" gives 7 * 16 + 15 = 127.
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return bytes;
}

// The template body exists only in this file, so other files can use only these two sizes; any
// other N fails to link.
template std::optional<std::array<uint8_t, 32>> FromHex<32>(std::string_view);
template std::optional<std::array<uint8_t, 64>> FromHex<64>(std::string_view);

}  // namespace platform::crypto
