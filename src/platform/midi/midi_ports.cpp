/*
 * Describes the ports the game can choose: the synthesizer under a fixed identifier first, then
 * ALSA ports whose identifiers are hashed from their names. IsPortId checks the braced shape, and
 * FindPort matches identifiers ignoring case.
 */
#include <cctype>
#include <cstdio>

#include "platform/fs/fs.h"
#include "platform/midi/midi.h"

namespace platform::midi {
namespace {

// 64-bit FNV-1a: a stable hash, so an ALSA port keeps its identifier while its numbers change.
uint64_t Fnv1a(std::string_view text, uint64_t hash) {
  for (const char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace

PortDesc SynthPort() {
  PortDesc port;
  port.kind = PortKind::kSynth;
  port.id = "{3C9F6A21-7B4E-4D0A-9C85-1E2F3A4B5C6D}";
  port.description = "cubrix software synthesizer";
  return port;
}

std::vector<PortDesc> PortList(const std::vector<PortDesc>& alsa) {
  std::vector<PortDesc> ports{SynthPort()};
  ports.insert(ports.end(), alsa.begin(), alsa.end());
  return ports;
}

bool IsPortId(std::string_view text) {
  // 38 is two braces, 32 hex digits and four dashes.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    // Dashes after the 8, 4, 4 and 4 digit groups, counting the brace.
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::string AlsaPortId(std::string_view client_name, std::string_view port_name) {
  // Port name hashed over client name here, client over port below with another seed, so swapped
  // names give a different identifier.
  const uint64_t high = Fnv1a(port_name, Fnv1a(client_name, 0xCBF29CE484222325ull) ^ 0x3Au);
  const uint64_t low = Fnv1a(client_name, Fnv1a(port_name, 0x84222325CBF29CE4ull) ^ 0x3Au);
  char text[40];
  // The high hash fills the first three groups; the low hash gives its top 16 bits and bottom 48.
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xFFFFu), static_cast<unsigned>(high & 0xFFFFu),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

const PortDesc* FindPort(const std::vector<PortDesc>& ports, std::string_view id) {
  for (const PortDesc& port : ports)
    if (fs::EqualsNoCase(port.id, id)) return &port;
  return nullptr;
}

}  // namespace platform::midi
