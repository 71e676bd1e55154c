#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/net/Sha256.h"
#include "support/TempDir.h"

namespace {

using Platform::Net::Sha256;

TEST(Sha256Test, knownDigestsOfBytesAndFiles) {
  EXPECT_EQ(Sha256::ofBytes("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::ofBytes("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // two blocks of padding: 56 bytes of message
  const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(Sha256::ofBytes(twoBlocks.data(), twoBlocks.size()),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // a million 'a', read from a file in chunks
  TestSupport::TempDir dir;
  const auto file = dir.write("million.txt", std::string(1000000, 'a'));
  std::string digest;
  ASSERT_TRUE(Sha256::ofFile(file.string(), digest));
  EXPECT_EQ(digest, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_FALSE(Sha256::ofFile(dir.file("none").string(), digest));
}

}  // namespace
