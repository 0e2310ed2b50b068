/*
 * Checks the MIDI port catalogue. PortList puts the synthesizer first and the given ALSA ports
 * after it, in their order. FindPort looks an entry up by identifier regardless of letter case and
 * gives nullptr for an unknown one. AlsaPortId gives a repeatable GUID-form identifier that
 * changes when the two names are split or ordered differently. IsPortId accepts only a braced
 * 8-4-4-4-12 hexadecimal text.
 */
#include <gtest/gtest.h>

#include "platform/midi/midi.h"

using platform::midi::PortDesc;
using platform::midi::PortKind;

TEST(MidiPortsTest, WithoutAlsaPortsOnlyTheSynthesizerIsListed) {
  // An empty ALSA list still leaves the synthesizer entry, which must carry a valid identifier and
  // a description.
  const std::vector<PortDesc> ports = platform::midi::PortList({});
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].kind, PortKind::kSynth);
  EXPECT_TRUE(platform::midi::IsPortId(ports[0].id));
  EXPECT_FALSE(ports[0].description.empty());
}

TEST(MidiPortsTest, AlsaPortsFollowTheSynthesizerAndAreFoundByIdentifier) {
  // Both ports share the fourth value, 20, and differ only in the last one, which FindPort's
  // result gives back as alsa_port.
  PortDesc a{PortKind::kAlsa, platform::midi::AlsaPortId("Keys", "Out 1"), "Keys: Out 1", 20, 0};
  PortDesc b{PortKind::kAlsa, platform::midi::AlsaPortId("Keys", "Out 2"), "Keys: Out 2", 20, 1};
  const std::vector<PortDesc> ports = platform::midi::PortList({a, b});
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].kind, PortKind::kSynth);
  EXPECT_EQ(ports[2].description, "Keys: Out 2");

  // Lowercasing the hexadecimal letters of b's identifier checks that FindPort ignores case; the
  // unsigned char cast keeps tolower defined for bytes above 127.
  std::string lower = b.id;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const PortDesc* found = platform::midi::FindPort(ports, lower);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->alsa_port, 1);
  EXPECT_EQ(platform::midi::FindPort(ports, platform::midi::AlsaPortId("Keys", "Out 3")), nullptr);
}

TEST(MidiPortsTest, AlsaIdentifiersAreStableGuidsThatTellPortsApart) {
  const std::string id = platform::midi::AlsaPortId("Keys", "Out 1");
  EXPECT_TRUE(platform::midi::IsPortId(id)) << id;
  EXPECT_EQ(id, platform::midi::AlsaPortId("Keys", "Out 1"));
  // The names are not just run together: "Ke"+"ysOut 1" is another port.
  EXPECT_NE(id, platform::midi::AlsaPortId("Ke", "ysOut 1"));
  EXPECT_NE(id, platform::midi::AlsaPortId("Out 1", "Keys"));
  EXPECT_NE(id, platform::midi::SynthPort().id);
}

TEST(MidiPortsTest, RecognisesTheGuidTextForm) {
  const struct {
    const char* text;
    bool id;
  } cases[] = {
      {"{3C9F6A21-7B4E-4D0A-9C85-1E2F3A4B5C6D}", true},
      {"{3c9f6a21-7b4e-4d0a-9c85-1e2f3a4b5c6d}", true},
      {"3C9F6A21-7B4E-4D0A-9C85-1E2F3A4B5C6D", false},     // no braces
      {"{3C9F6A21-7B4E-4D0A-9C85-1E2F3A4B5C6}", false},    // one digit short
      {"{3C9F6A21-7B4E-4D0A-9C85-1E2F3A4B5C6DA}", false},  // one digit over
      {"{3C9F6A21+7B4E-4D0A-9C85-1E2F3A4B5C6D}", false},   // wrong separator
      {"{3C9F6A21-7B4E-4D0A-9C85-1E2F3A4B5C6G}", false},   // not hexadecimal
      {"", false},
  };
  // A valid text has 38 characters: braces around hexadecimal groups of 8, 4, 4, 4 and 12 digits
  // joined by hyphens, in either letter case.
  for (const auto& c : cases)
    EXPECT_EQ(platform::midi::IsPortId(c.text), c.id) << c.text;
}
