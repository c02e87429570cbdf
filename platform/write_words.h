// Portable words for a file that could not be written.
#pragma once

#include <cstdint>
#include <string>

// When the disk could not take the file: the folder holding it is on a disk with fewer free
// bytes than the file needs. Empty when the free space was not known or is enough, so the
// system's own reason stands. A sentence without its full stop, as the system's reasons are.
std::string DiskFullReason(const std::string& folder, const std::string& file,
                           std::uint64_t neededBytes, bool freeKnown, std::uint64_t freeBytes);
