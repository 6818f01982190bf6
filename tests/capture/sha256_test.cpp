// SPDX-License-Identifier: MIT
// SHA-256 as sha256sum prints it: the standard's own examples, and the same digest however the
// bytes are handed over.
#include <gtest/gtest.h>

#include <string>

#include "capture/sha256.h"

namespace intro {
namespace {

constexpr Sha256Engine engines[] = {Sha256Engine::fastest, Sha256Engine::portable};

std::string digest_of(const std::string& bytes, Sha256Engine engine = Sha256Engine::fastest) {
    Sha256 hash(engine);
    hash.add(bytes.data(), bytes.size());
    return hash.hex_digest();
}

TEST(Sha256, GivesTheStandardsDigests) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the block, so the padding takes one more.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The processor's instructions where it has them, and the plain rounds everywhere.
    for (const Sha256Engine engine : engines) {
        for (const auto& [bytes, digest] : cases)
            EXPECT_EQ(digest_of(bytes, engine), digest)
                << bytes.size() << " bytes, hardware " << Sha256::hardware_available();
    }
}

TEST(Sha256, IsTheSameHoweverTheBytesAreSplit) {
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes.push_back(static_cast<char>(i * 37 + 11));
    const std::string whole = digest_of(bytes, Sha256Engine::portable);
    for (const Sha256Engine engine : engines) {
        for (std::size_t split = 0; split <= bytes.size(); ++split) {
            Sha256 hash(engine);
            hash.add(bytes.data(), split);
            hash.add(bytes.data() + split, bytes.size() - split);
            EXPECT_EQ(hash.hex_digest(), whole) << "split at " << split;
        }
    }
}

TEST(Sha256, KnowsADigestsText) {
    EXPECT_TRUE(is_sha256_hex(digest_of("abc")));
    const std::string bad_digests[] = {"",
                                       "abc",
                                       std::string(63, 'a'),
                                       std::string(65, 'a'),
                                       std::string(64, 'A'),
                                       std::string(63, 'a') + "g"};
    for (const std::string& bad : bad_digests)
        EXPECT_FALSE(is_sha256_hex(bad)) << bad;
}

}  // namespace
}  // namespace intro
