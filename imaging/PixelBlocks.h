// SPDX-License-Identifier: GPL-3.0-or-later
// The memory of big pictures (2 MiB and more), kept for reuse after a picture is freed.
//
// A fresh buffer is expensive where it hurts most: the kernel clears each page on first touch,
// and on a virtual machine whose host takes back the memory the guest frees, the host has to
// fault every page in once more, which for a 100-megapixel photo costs seconds per command.
// Every edit frees a picture of the size the next edit needs, so a freed buffer is kept and
// handed to the next picture of about its size.
//
// Kept buffers never raise the process's memory above what it held at its busiest without
// them: before a fresh buffer is taken, kept ones are given back until the live and the kept
// buffers together stay within the largest amount of live buffers so far. At most a few are
// kept (`KeepAtMost`), and `ReleaseUnused` gives back those that have lain unused for a while.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace lmk::pixelblocks {

// Buffers below this size come from malloc and are freed at once.
constexpr std::size_t kLargeBlock = std::size_t(2) << 20;

// A buffer of at least `bytes`; `capacity` receives its true size, which `Give` needs. Throws
// std::bad_alloc when the memory cannot be had.
std::uint8_t *Take(std::size_t bytes, std::size_t &capacity);

// Returns a buffer from `Take` with its capacity.
void Give(std::uint8_t *block, std::size_t capacity) noexcept;

// How many freed buffers are kept (8 unless set); with 0 every buffer is freed at once.
void KeepAtMost(std::size_t buffers);

// Gives back the kept buffers that have lain unused for at least `idle`.
void ReleaseUnused(std::chrono::steady_clock::duration idle) noexcept;

// The bytes of buffers kept for reuse and of big buffers in use (for tests and measurements).
std::size_t KeptBytes() noexcept;
std::size_t LiveBytes() noexcept;

}  // namespace lmk::pixelblocks
