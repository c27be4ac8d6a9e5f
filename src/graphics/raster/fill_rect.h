// Rectangle fills over pixel rows: the plain form and the two-pixel form.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesqua::graphics {

// Writes `value` into `width` 32-bit pixels of each of `height` rows,
// starting at `first` and stepping `pitch` bytes (signed) per row. A width or
// height below 1 writes nothing.
void FillRect32(uint8_t* first, int32_t width, ptrdiff_t pitch, uint32_t value, int32_t height);

// The same with stores of two pixels (or more) at a time; the width must be
// even: an odd last column is left for FillRect32.
void FillRect32Mmx(uint8_t* first, int32_t width, ptrdiff_t pitch, uint32_t value, int32_t height);

}  // namespace vesqua::graphics
