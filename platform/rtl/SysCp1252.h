// Windows-1252, the ANSI code page: the block conversions behind ToCp1252 and FromCp1252
// (SysString.h); Cp1252ToChar is defined beside them, over the same table. Compressed texts
// carry one character per byte and run to megabytes, so the conversions go sixteen or thirty-two
// units at a time: with SSE2, which every x86-64 processor has, or with AVX2 where the processor
// has it. Every form gives exactly what the tables give a unit at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/rtl/SysString.h"

// The bytes of `count` units at src into dst (room for `count` bytes); a surrogate pair gives one
// "?". Returns how many bytes it wrote.
std::size_t Cp1252Narrow(const Char* src, std::size_t count, char* dst);
// The characters of `count` bytes at src into dst (room for `count` units).
void Cp1252Widen(const std::uint8_t* src, std::size_t count, Char* dst);

// The forms of one instruction set, which the two above choose between, for tests that hold each
// against the tables. The AVX2 forms may run only where Cp1252HasAvx2() says so.
bool Cp1252HasAvx2();
std::size_t Cp1252NarrowSse2(const Char* src, std::size_t count, char* dst);
std::size_t Cp1252NarrowAvx2(const Char* src, std::size_t count, char* dst);
void Cp1252WidenSse2(const std::uint8_t* src, std::size_t count, Char* dst);
void Cp1252WidenAvx2(const std::uint8_t* src, std::size_t count, Char* dst);
