#include "core/text_store.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace kelvane {

namespace {

// Big enough that its allocation is one among thousands of names, small enough that the last,
// part-filled block of each of the many stores a parallel scan fills wastes little.
constexpr std::size_t kBlockSize = std::size_t{16} * 1024;

// A text longer than this gets a block of its own, so that blocks are never left mostly empty.
constexpr std::size_t kOwnBlockFrom = kBlockSize / 8;

}  // namespace

TextStore::TextStore(TextStore&& other) noexcept
    : m_blocks(std::move(other.m_blocks)),
      m_pFree(std::exchange(other.m_pFree, nullptr)),
      m_nLeft(std::exchange(other.m_nLeft, 0)) {
    other.m_blocks.clear();
}

TextStore& TextStore::operator=(const TextStore& other) {
    if (this != &other) {
        m_blocks = other.m_blocks;
        m_pFree = nullptr;
        m_nLeft = 0;
    }
    return *this;
}

TextStore& TextStore::operator=(TextStore&& other) noexcept {
    if (this != &other) {
        m_blocks = std::move(other.m_blocks);
        other.m_blocks.clear();
        m_pFree = std::exchange(other.m_pFree, nullptr);
        m_nLeft = std::exchange(other.m_nLeft, 0);
    }
    return *this;
}

void* TextStore::KeepRaw(std::size_t size, std::size_t align) {
    // `align` is a power of two, so the room up to its next multiple is a mask of the
    // address's negation: no division for each name kept.
    const std::size_t skip =
        m_pFree == nullptr ? 0 : (0 - reinterpret_cast<std::uintptr_t>(m_pFree)) & (align - 1);
    if (m_pFree != nullptr && skip + size <= m_nLeft) {
        char* const at = m_pFree + skip;
        m_pFree = at + size;
        m_nLeft -= skip + size;
        return at;
    }
    // new[] aligns for any fundamental type, which covers `align`.
    if (size >= kOwnBlockFrom) {
        std::shared_ptr<char[]> own(new char[size == 0 ? 1 : size]);
        char* const at = own.get();
        // Kept before the open block, which stays the one to fill.
        m_blocks.insert(m_blocks.end() - (m_pFree != nullptr ? 1 : 0), std::move(own));
        return at;
    }
    m_blocks.emplace_back(new char[kBlockSize]);
    char* const at = m_blocks.back().get();
    m_pFree = at + size;
    m_nLeft = kBlockSize - size;
    return at;
}

std::string_view TextStore::Keep(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    char* const at = static_cast<char*>(KeepRaw(text.size(), 1));
    std::memcpy(at, text.data(), text.size());
    return {at, text.size()};
}

void TextStore::Adopt(TextStore&& other) {
    if (m_blocks.empty()) {
        *this = std::move(other);
        return;
    }
    // This store's open block, if any, stays the last one so that it can go on filling it.
    const auto at = m_blocks.end() - (m_pFree != nullptr ? 1 : 0);
    m_blocks.insert(at, std::make_move_iterator(other.m_blocks.begin()),
                    std::make_move_iterator(other.m_blocks.end()));
    other.m_blocks.clear();
    other.m_pFree = nullptr;
    other.m_nLeft = 0;
}

void TextStore::Clear() {
    std::vector<std::shared_ptr<char[]>>().swap(m_blocks);
    m_pFree = nullptr;
    m_nLeft = 0;
}

}  // namespace kelvane
