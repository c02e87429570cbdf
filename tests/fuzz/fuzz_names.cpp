// Hostile bytes as a picture's first bytes and as a received form name: the
// header reader and the name rules read within bounds and agree with themselves.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_names.h"
#include "form/picture_header.h"
#include "fuzz_support.h"

// Uses the same bytes twice: once as the start of a picture, once as a file name inside a fixed
// folder, the latter under a western and two double-byte code pages. No expected output is needed,
// because the checks compare results with one another: status against format and size, counted
// lengths against a walk over the characters, an accepted name against the separate device and
// forbidden-character functions. The first broken relation aborts the process through FUZZ_CHECK,
// which is how libFuzzer learns of it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    PictureSize claimed = ReadPictureHeaderSize(bytes);
    if (!claimed.known) {
        FUZZ_CHECK(claimed.width == 0 && claimed.height == 0, "an unknown size is zero");
    }
    FUZZ_CHECK(claimed.known == (claimed.status == PictureSizeStatus::Known),
               "known exactly when the status says so");
    FUZZ_CHECK((claimed.format == PictureFormat::Unknown) ==
                   (claimed.status == PictureSizeStatus::UnknownFormat),
               "bytes in memory are unknown only when their format is");
    FUZZ_CHECK((claimed.status == PictureSizeStatus::Metafile) ==
                   (claimed.format == PictureFormat::Wmf || claimed.format == PictureFormat::Emf),
               "metafiles and only they have no pixel size");
    // Widening one side first keeps the product exact: 65536 by 65536 would wrap to 0 in 32-bit
    // arithmetic and look small.
    FUZZ_CHECK(PictureTooLarge(claimed.width, claimed.height) ==
                   (claimed.width > MAX_PICTURE_SIDE || claimed.height > MAX_PICTURE_SIDE ||
                    uint64_t{claimed.width} * claimed.height > MAX_PICTURE_PIXELS),
               "too large exactly beyond the limits");

    const std::string folder = "C:\\Station\\Templates";
    for (const CodePage& page :
         {WesternCodePage(), DoubleByteCodePage(932), DoubleByteCodePage(936)}) {
        NameCheck check = CheckFileNameIn(folder, bytes, page);
        // The folder is 20 bytes and the separator 1, so a name of 3 bytes must give 24, refused
        // or not.
        FUZZ_CHECK(check.pathBytes == folder.size() + 1 + bytes.size(),
                   "the path bytes are counted");
        FUZZ_CHECK(check.pathLength == folder.size() + 1 + CountCharacters(page, bytes),
                   "the path length is counted in characters");
        if (check.problem == NameProblem::None) {
            FUZZ_CHECK(!bytes.empty() && check.pathLength <= FILE_PATH_LIMIT,
                       "an accepted name fits");
            FUZZ_CHECK(!IsDeviceName(bytes, page) && !PathNamesDevice(bytes, page),
                       "an accepted name is a file");
            FUZZ_CHECK(FindFirstCharacterOf(page, bytes, "<>:\"/\\|?*") == std::string::npos,
                       "no forbidden character");
        }
        if (IsDeviceName(bytes, page)) {
            FUZZ_CHECK(PathNamesDevice(bytes, page) || bytes.size() == 2,
                       "a device name is a device path");
        }
        std::size_t walked = 0;
        for (std::size_t i = 0; i < bytes.size(); i = NextCharacter(page, bytes, i)) {
            // Checked before the loop takes the step, so a walk that stands still aborts here
            // instead of running forever.
            FUZZ_CHECK(NextCharacter(page, bytes, i) > i, "the walk moves on");
            ++walked;
        }
        FUZZ_CHECK(walked == CountCharacters(page, bytes) && walked <= bytes.size(),
                   "every byte belongs to one character");
    }
    return 0;
}
