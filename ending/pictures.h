// The ending's pictures: four full-screen pictures of 16 colours, each held
// in four plane files VELDPICn.H/.B/.G/.R with a 7-byte little-endian header
// (marker, segment, offset, length), and each with a palette of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/colour.h"

namespace veld {

class Platform;

inline constexpr int kPictures = 4;
inline constexpr int kPlaneFileChannel = 1;
inline constexpr int kPlaneHeaderSize = 7;
inline constexpr uint8_t kPlaneMarker = 0xFD;

using PictureColourTable = std::array<PaletteEntry, 16>;

// PicturePalettes[picture 1..4], index 0 unused.
extern const std::array<PictureColourTable, kPictures + 1> kPicturePalettes;

// The suffixes in load order and the plane each file holds.
struct PlaneFileKind {
  char suffix;
  int plane;
  uint16_t segment;
};
inline constexpr std::array<PlaneFileKind, 4> kPlaneFiles = {{
    {'H', 3, 0xE000},
    {'B', 0, 0xA800},
    {'G', 1, 0xB000},
    {'R', 2, 0xB800},
}};

// "VELDPIC3.H".
std::string PlaneFileName(int picture, char suffix);

struct PlaneHeader {
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint16_t length = 0;
};

// The header's fields (the marker byte is not looked at); `bytes` holds at
// least kPlaneHeaderSize bytes.
PlaneHeader ParsePlaneHeader(std::string_view bytes);

// The plane 0..3 a segment names, or none for any other segment.
std::optional<int> PlaneOfSegment(uint16_t segment);

// Whether the header's data lies inside one of the four planes (offset plus
// length at most 32000, summed without wrapping).
bool FitsInPlane(const PlaneHeader& header);

// Reads one plane file into the active page. A file shorter than its header,
// or data shorter than the length field, is the end-of-file error; a segment
// that is no plane, or data running past the plane's end, the argument error.
// Either way nothing is written.
void LoadPlaneFile(Platform& platform, std::string_view name);

// A plane file as the save operation writes it: marker FDh, the header's
// fields little-endian, then the data (at most 65535 bytes).
std::string PlaneFileBytes(uint16_t segment, uint16_t offset, std::string_view data);

}  // namespace veld
