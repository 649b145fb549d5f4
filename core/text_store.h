#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace kelvane {

// Bytes kept at fixed addresses, in blocks shared between copies of the store: the names and
// paths of a list of files point into one. A block holds the texts of many files, so that a
// name costs its bytes and no allocation of its own. Bytes once kept never change and never
// move, and stay as long as the store or any copy of it that shares their block; a copy keeps
// new bytes in blocks of its own, so copies on different threads never write to one block.
class TextStore {
  public:
    TextStore() = default;
    TextStore(const TextStore& other) : m_blocks(other.m_blocks) {}
    TextStore(TextStore&& other) noexcept;
    TextStore& operator=(const TextStore& other);
    TextStore& operator=(TextStore&& other) noexcept;
    ~TextStore() = default;

    // A lasting copy of `text`.
    std::string_view Keep(std::string_view text);

    // `size` lasting bytes aligned for any object of at most `align`'s alignment (a power of
    // two, at most that of std::max_align_t).
    void* KeepRaw(std::size_t size, std::size_t align);

    // Takes `other`'s blocks as its own, leaving it empty; what pointed into them stays valid.
    void Adopt(TextStore&& other);

    void Clear();

  private:
    std::vector<std::shared_ptr<char[]>> m_blocks;
    // The free end of the last block when this store made it; null in a copy until it makes
    // one, so that shared blocks are only ever read.
    char* m_pFree = nullptr;
    std::size_t m_nLeft = 0;
};

}  // namespace kelvane
