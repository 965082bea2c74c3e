#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#if defined (__linux__)
 #include <cstdio>
 #include <fstream>
 #include <string>
 #include <sys/mman.h>
#endif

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

#if defined (__linux__)
namespace
{
    // The flags of the mapping that holds the address, as /proc/self/smaps lists them ("hg": the
    // huge-page advice); empty when no mapping holds it.
    std::string mappingFlagsAt (std::uintptr_t address)
    {
        std::ifstream smaps ("/proc/self/smaps");
        bool holds = false;

        for (std::string line; std::getline (smaps, line);)
        {
            unsigned long from = 0, to = 0;

            if (std::sscanf (line.c_str(), "%lx-%lx ", &from, &to) == 2)
                holds = from <= address && address < to;
            else if (holds && line.rfind ("VmFlags:", 0) == 0)
                return line.substr (8) + " ";
        }

        return {};
    }

    std::uintptr_t roundUp (std::uintptr_t value, std::uintptr_t step)   { return (value + step - 1) / step * step; }
}

// The block's mapping is put in a hole that ends where another mapping begins, starting one small
// page past a huge-page boundary: the worst place for it, where the block's huge pages run nearly
// two megabytes past the mapping's end. The kernel gives a new mapping the top of the highest hole
// that fits; a hole higher up may take it first, and is then filled and the hole made again.
TEST (LargeBlock, HugePageAdviceStaysInsideTheBlocksMapping)
{
    constexpr std::uintptr_t huge = LargeBlock::hugePageSize, page = 4096;
    const std::size_t size = huge + page;          // its huge pages, rounded up, reach 2 MB further
    const std::size_t mapped = size + huge;        // what the block maps, for its aligned start
    const std::size_t reserved = mapped + 3 * huge;

    if (::madvise (nullptr, 0, MADV_HUGEPAGE) != 0)
        GTEST_SKIP() << "no huge-page advice on this system";

    struct Mapping { void* at; std::size_t length; };
    std::vector<Mapping> neighbours;
    std::vector<LargeBlock> misplaced;         // kept, so they fill the holes they took
    std::uintptr_t neighbour = 0;
    LargeBlock block;

    for (int attempt = 0; attempt < 16 && block.data() == nullptr; ++attempt)
    {
        auto* const r = ::mmap (nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE (r, MAP_FAILED);
        const auto from = reinterpret_cast<std::uintptr_t> (r), to = from + reserved;

        // The neighbour: the reservation's top, from an address where a mapping of the block's
        // length that ends there starts one page past a huge-page boundary.
        const auto offset = (mapped + page) % huge;
        const auto at = roundUp (from + mapped - offset, huge) + offset;
        ASSERT_LE (at + huge, to);
        ASSERT_EQ (::munmap (r, at - from), 0);
        ASSERT_EQ (::mprotect (reinterpret_cast<void*> (at), to - at, PROT_READ), 0);
        neighbours.push_back ({ reinterpret_cast<void*> (at), to - at });

        LargeBlock candidate (size);

        if (reinterpret_cast<std::uintptr_t> (candidate.data()) == roundUp (at - mapped, huge))
        {
            block = std::move (candidate);
            neighbour = at;
        }
        else
        {
            misplaced.push_back (std::move (candidate));
        }
    }

    ASSERT_NE (block.data(), nullptr) << "the kernel never put the block in the hole made for it";

    const auto blockFlags = mappingFlagsAt (reinterpret_cast<std::uintptr_t> (block.data()));
    const auto neighbourFlags = mappingFlagsAt (neighbour);
    EXPECT_NE (blockFlags.find (" hg "), std::string::npos) << "block:" << blockFlags;
    EXPECT_EQ (neighbourFlags.find (" hg "), std::string::npos) << "neighbour:" << neighbourFlags;

    for (const auto& n : neighbours)
        ::munmap (n.at, n.length);
}
#endif
