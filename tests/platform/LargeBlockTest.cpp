#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/LargeBlock.h"

using velvara::platform::LargeBlock;

class LargeBlockSizes : public testing::TestWithParam<std::size_t> {};

TEST_P (LargeBlockSizes, StartsZeroedAndIsWritableToItsEnd)
{
    const auto size = GetParam();
    LargeBlock block (size);

    ASSERT_NE (block.data(), nullptr);
    ASSERT_EQ (block.size(), size);
    EXPECT_TRUE (std::all_of (block.data(), block.data() + size, [] (std::uint8_t b) { return b == 0; }));

    std::fill (block.data(), block.data() + size, (std::uint8_t) 0xa5);
    EXPECT_EQ (block.data()[size - 1], 0xa5);

   #if defined (__linux__)
    // Big blocks start on a huge-page boundary, or the kernel cannot back their first page with one.
    if (size >= LargeBlock::hugePageSize)
    {
        EXPECT_EQ (reinterpret_cast<std::uintptr_t> (block.data()) % LargeBlock::hugePageSize, 0u);
    }
   #endif
}

INSTANTIATE_TEST_SUITE_P (LargeBlock, LargeBlockSizes,
                          testing::Values (std::size_t (1), std::size_t (4096), LargeBlock::hugePageSize - 1,
                                           LargeBlock::hugePageSize, std::size_t (2496 * 1392 * 3)));

TEST (LargeBlock, MovingHandsOverTheMemoryOnce)
{
    LargeBlock a (3 * LargeBlock::hugePageSize);
    auto* const memory = a.data();
    memory[0] = 7;

    LargeBlock b (std::move (a));
    EXPECT_EQ (a.data(), nullptr);
    EXPECT_EQ (a.size(), 0u);
    EXPECT_EQ (b.data(), memory);

    LargeBlock c (16);
    c = std::move (b);
    EXPECT_EQ (c.data(), memory);
    EXPECT_EQ (c.data()[0], 7);
    EXPECT_EQ (b.data(), nullptr);

    LargeBlock empty;
    EXPECT_EQ (empty.data(), nullptr);
}
