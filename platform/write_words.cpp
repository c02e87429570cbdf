#include "platform/write_words.h"

namespace {

// Whole kilobytes, rounded up for what is needed so "needs 1 KB" never reads as "0 KB".
std::string Kilobytes(std::uint64_t bytes, bool roundUp) {
    return std::to_string(roundUp ? (bytes + 1023) / 1024 : bytes / 1024) + " KB";
}

} // namespace

std::string DiskFullReason(const std::string& folder, const std::string& file,
                           std::uint64_t neededBytes, bool freeKnown, std::uint64_t freeBytes) {
    if (!freeKnown || freeBytes >= neededBytes) {
        return std::string();
    }
    return "The disk holding " + folder + " is full: " + file + " needs " +
           Kilobytes(neededBytes, true) + " and " + Kilobytes(freeBytes, false) + " are free";
}
