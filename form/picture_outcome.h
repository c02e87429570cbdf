// What loading a picture came to, in terms the words for the operator can use.
#pragma once

#include <cstdint>

#include "form/picture_header.h"

enum class PictureFailure {
    None,
    NotFound,      // the file cannot be opened; see error
    Folder,        // the name is a folder's
    UnknownFormat, // not a kind of picture the program reads
    Broken,        // of a known kind (see format) but cut short or malformed, or unreadable
    TooLarge,      // more pixels than a form can hold; see width and height
    NoMemory,      // the bitmap of width x height could not be made
    Undecodable,   // GDI+ cannot read it; see status
    NoSize,
    NoGdiplus,
};

struct PictureLoad {
    PictureFailure failure = PictureFailure::None;
    uint32_t width = 0;
    uint32_t height = 0;
    int status = 0;                                // GDI+ status of the failed step
    uint32_t error = 0;                            // system error of the failed open
    PictureFormat format = PictureFormat::Unknown; // what the file's bytes say it is
};
