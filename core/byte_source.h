#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvane {

// A file's bytes, read front to back. Implementations: the platform's files, and in-memory
// stand-ins for tests.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes into `buffer`: the number read, 0 at the end, -1 on a read
    // error.
    virtual std::int64_t Read(char* buffer, std::size_t size) = 0;
};

}  // namespace kelvane
