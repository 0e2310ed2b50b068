/*
 * Round-trips a password-protected zip through ZipWriter and ZipReader, checking the member list,
 * the unpacked-size limit given to Read, and opens that fail. It then checks the crypto module's
 * hashing, signing and hex helpers. Each archive lives in its own ScratchDir.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/archive/archive.h"
#include "platform/crypto/crypto.h"
#include "scratch_dir.h"

namespace {

using platform::archive::MemberKind;
using platform::archive::ZipReader;
using platform::archive::ZipWriter;

// Read hands the member over in chunks, and returning true asks for more. ok takes Read's result;
// on failure the returned text may be partial.
std::string ReadMember(ZipReader& reader, size_t index, uint64_t limit, bool& ok) {
  std::string data;
  ok = reader.Read(index, limit, [&data](std::string_view chunk) {
    data += chunk;
    return true;
  });
  return data;
}

// What the writer stores, the reader lists with kinds and sizes, folder names kept, and
// unpacks with the password; the limit holds at the member's exact size.
TEST(Archive, EncryptedMembersReadBackWithKindsAndSizes) {
  testing_support::ScratchDir dir;
  const std::string big(100000, 'x');
  ZipWriter writer;
  ASSERT_TRUE(writer.Create(dir / "a.zip", "secret"));
  ASSERT_TRUE(writer.AddFolder("theme"));
  ASSERT_TRUE(writer.AddFile("theme/sub/big.txt", big));
  ASSERT_TRUE(writer.AddLink("theme/link", "../../etc"));
  ASSERT_TRUE(writer.Close()) << writer.error();

  ZipReader reader;
  ASSERT_TRUE(reader.Open(dir / "a.zip", "secret")) << reader.error();
  const auto& members = reader.members();
  // Three members, though the file sits under theme/sub: the sub folder gets no entry of its own,
  // and the folder name keeps its trailing slash.
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].name, "theme/");
  EXPECT_EQ(members[0].kind, MemberKind::kFolder);
  EXPECT_EQ(members[1].name, "theme/sub/big.txt");
  EXPECT_EQ(members[1].kind, MemberKind::kFile);
  EXPECT_EQ(members[1].size, big.size());
  // 100000 repeated bytes pack into under 1000, so the member is compressed as well as encrypted.
  EXPECT_LT(members[1].packed_size, 1000u);
  EXPECT_TRUE(members[1].encrypted);
  EXPECT_EQ(members[2].kind, MemberKind::kLink);

  bool ok = false;
  EXPECT_EQ(ReadMember(reader, 1, big.size(), ok), big);
  EXPECT_TRUE(ok) << reader.error();
  // A limit one byte under the size fails, and the error names the limit.
  ReadMember(reader, 1, big.size() - 1, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(reader.error(), "unpacks to more than 99999 bytes");

  ZipReader wrong;
  // A wrong password still opens the archive; the failure shows only when a member is read.
  ASSERT_TRUE(wrong.Open(dir / "a.zip", "other"));
  ReadMember(wrong, 1, big.size(), ok);
  EXPECT_FALSE(ok);
}

TEST(Archive, OpenFailsOnWhatIsNoArchive) {
  testing_support::ScratchDir dir;
  testing_support::WriteFile(dir / "plain.zip", "PK but no archive");
  ZipReader reader;
  EXPECT_FALSE(reader.Open(dir / "plain.zip", ""));
  EXPECT_FALSE(reader.error().empty());
  EXPECT_FALSE(reader.Open(dir / "missing.zip", ""));
  // A failed open leaves no members listed.
  EXPECT_TRUE(reader.members().empty());
}

// The standard test vector, and a signature that holds for its message only.
TEST(Crypto, Sha256AndSignatures) {
  platform::crypto::Sha256 sha;
  // Two Update calls hash the same as one call with the joined text.
  sha.Update("a");
  sha.Update("bc");
  EXPECT_EQ(platform::crypto::ToHex(sha.Final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  platform::crypto::PublicKey public_key;
  platform::crypto::SecretKey secret_key;
  platform::crypto::NewKeyPair(public_key, secret_key);
  const auto signature = platform::crypto::Sign("manifest", secret_key);
  EXPECT_TRUE(platform::crypto::Verify("manifest", signature, public_key));
  EXPECT_FALSE(platform::crypto::Verify("manifesT", signature, public_key));
  EXPECT_EQ(platform::crypto::FromHex<32>(platform::crypto::ToHex(public_key)), public_key);
  // One extra hex digit gives the wrong length for 32 bytes, so FromHex yields nothing.
  EXPECT_FALSE(platform::crypto::FromHex<32>(platform::crypto::ToHex(public_key) + "0"));
}

}  // namespace
