# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P embed_file.cmake
# Writes a C++ source that holds the bytes of INPUT as
# `const std::span<const unsigned char> kelvane::res::embedded::<SYMBOL>`.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
# Sixteen bytes a line keeps the generated file readable in a diff.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(inputName "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from ${inputName}; do not edit.
#include <span>

namespace kelvane::res::embedded {

extern const std::span<const unsigned char> ${SYMBOL};

namespace {
const unsigned char kBytes[${size}] = {
    ${bytes}
};
}  // namespace

const std::span<const unsigned char> ${SYMBOL}{kBytes};

}  // namespace kelvane::res::embedded
")
# Only a changed picture makes its object file rebuild.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
