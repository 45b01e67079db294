// A hash index over one constant keyword table, built at compile time: looking up a text hashes
// it once, visits a few slots and compares texts only where the hashes agree, which for a table's
// own entries is the one entry that matches. Internal to the job library; one index per table.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "job/keywords.h"

// Eight bytes of a text as one number, the first at the low end; fewer at the text's end. At run
// time on a little-endian machine, eight bytes are one load.
constexpr uint64_t KeywordBytes(std::string_view text, std::size_t from) {
    uint64_t bytes = 0;
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little &&
        from + 8 <= text.size()) {
        std::memcpy(&bytes, text.data() + from, 8);
        return bytes;
    }
    for (std::size_t i = 0; i < 8 && from + i < text.size(); ++i)
        bytes |= uint64_t{static_cast<unsigned char>(text[from + i])} << (8 * i);
    return bytes;
}

// The length and the first and last eight bytes: in no table do two texts agree in all three,
// and the cost is the same for every length.
constexpr uint32_t KeywordHash(std::string_view text) {
    const std::size_t size = text.size();
    uint64_t mixed = (KeywordBytes(text, 0) ^ (uint64_t{size} << 56)) * 0x9E3779B97F4A7C15u;
    mixed ^= KeywordBytes(text, size > 8 ? size - 8 : 0) * 0xC2B2AE3D27D4EB4Fu;
    return static_cast<uint32_t>(mixed >> 32) ^ static_cast<uint32_t>(mixed);
}

template <std::size_t N>
struct KeywordIndex {
    // Four slots an entry or more keep the runs of taken slots short.
    static constexpr std::size_t slotCount = std::bit_ceil(4 * N);
    struct Slot {
        uint32_t hash;
        int16_t entry; // into the table; -1 for an empty slot
    };
    std::array<Slot, slotCount> slots;
    std::size_t longestRun; // the most slots a lookup of an entry's text visits
    bool distinctHashes;    // no two entries share a hash: a found text is compared once

    static constexpr std::size_t SlotOf(uint32_t hash) { return hash & (slotCount - 1); }
};

template <std::size_t N>
constexpr KeywordIndex<N> MakeKeywordIndex(const std::array<KeywordEntry, N>& table) {
    KeywordIndex<N> index{};
    for (auto& slot : index.slots)
        slot = {0, -1};
    index.longestRun = 0;
    index.distinctHashes = true;
    for (std::size_t i = 0; i < N; ++i) {
        const uint32_t hash = KeywordHash(table[i].text);
        for (std::size_t j = 0; j < i; ++j)
            if (KeywordHash(table[j].text) == hash) index.distinctHashes = false;
        std::size_t run = 1;
        std::size_t at = KeywordIndex<N>::SlotOf(hash);
        for (; index.slots[at].entry >= 0; at = (at + 1) % KeywordIndex<N>::slotCount)
            ++run;
        index.slots[at] = {hash, static_cast<int16_t>(i)};
        if (run > index.longestRun) index.longestRun = run;
    }
    return index;
}

// The code of text, whose KeywordHash is hash, in the indexed table, or UnknownKeyword: the slots
// from the text's own one to the first empty one hold every entry that could match.
template <std::size_t N>
KeywordCode IndexedKeywordCode(const KeywordIndex<N>& index,
                               const std::array<KeywordEntry, N>& table, std::string_view text,
                               uint32_t hash) {
    for (std::size_t at = KeywordIndex<N>::SlotOf(hash);; at = (at + 1) % index.slotCount) {
        const auto& slot = index.slots[at];
        if (slot.entry < 0) return UnknownKeyword;
        const KeywordEntry& entry = table[static_cast<std::size_t>(slot.entry)];
        if (slot.hash == hash && std::strncmp(entry.text, text.data(), text.size()) == 0 &&
            entry.text[text.size()] == '\0')
            return entry.code;
    }
}
