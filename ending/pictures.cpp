/*
 * Holds the palettes of the ending's pictures and brings plane files from disk to the screen.
 * LoadPlaneFile opens a file, has ReadPlaneData check the header and fetch the data, and writes to
 * the plane only after the file is closed. PlaneFileBytes builds the same layout for the other
 * direction, with PutWord as the counterpart of Word.
 */
#include "ending/pictures.h"

#include <stdexcept>

#include "platform/errors.h"
#include "platform/platform.h"

namespace veld {

// Entry 0 first, as G, R, B.
const std::array<PictureColourTable, kPictures + 1> kPicturePalettes = {{
    {},
    {{{0, 0, 0},
      {15, 7, 12},
      {15, 10, 8},
      {15, 11, 9},
      {15, 12, 10},
      {15, 13, 12},
      {15, 15, 15},
      {6, 0, 7},
      {8, 3, 4},
      {10, 4, 4},
      {14, 5, 4},
      {0, 0, 15},
      {0, 8, 15},
      {0, 15, 15},
      {14, 10, 9},
      {15, 12, 11}}},
    {{{0, 0, 0},
      {12, 8, 8},
      {15, 14, 14},
      {3, 3, 3},
      {8, 3, 3},
      {10, 5, 4},
      {11, 6, 5},
      {13, 8, 6},
      {11, 4, 4},
      {13, 6, 6},
      {15, 7, 8},
      {15, 9, 10},
      {6, 0, 0},
      {9, 1, 1},
      {12, 2, 2},
      {15, 3, 3}}},
    {{{0, 0, 0},
      {8, 0, 5},
      {6, 0, 8},
      {6, 2, 10},
      {6, 5, 12},
      {5, 7, 13},
      {5, 9, 15},
      {6, 13, 15},
      {5, 0, 0},
      {8, 0, 0},
      {12, 0, 0},
      {15, 0, 0},
      {10, 9, 8},
      {12, 11, 10},
      {13, 13, 12},
      {15, 15, 14}}},
    {{{0, 0, 0},
      {6, 3, 2},
      {8, 4, 2},
      {13, 8, 7},
      {14, 9, 8},
      {15, 10, 9},
      {6, 1, 2},
      {9, 3, 4},
      {5, 4, 4},
      {8, 7, 7},
      {11, 10, 10},
      {15, 13, 13},
      {12, 0, 0},
      {5, 3, 8},
      {7, 5, 10},
      {11, 10, 14}}},
}};

std::string PlaneFileName(int picture, char suffix) {
  return "VELDPIC" + std::to_string(picture) + "." + suffix;
}

namespace {

// Low byte first: the bytes 00h B0h give B000h. The casts to uint8_t keep a byte of 80h or more
// from spreading its sign over the high half where char is signed.
uint16_t Word(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}

void PutWord(std::string& out, uint16_t w) {
  out += static_cast<char>(w & 0xFF);
  out += static_cast<char>(w >> 8);
}

}  // namespace

PlaneHeader ParsePlaneHeader(std::string_view bytes) {
  // The marker takes byte 0, so the three words start at the odd offsets 1, 3 and 5.
  return {Word(bytes, 1), Word(bytes, 3), Word(bytes, 5)};
}

std::optional<int> PlaneOfSegment(uint16_t segment) {
  for (const PlaneFileKind& kind : kPlaneFiles)
    if (kind.segment == segment) return kind.plane;
  // Only an exact match names a plane: B001h gives none, because a position inside a plane belongs
  // in the offset field.
  return std::nullopt;
}

bool FitsInPlane(const PlaneHeader& header) {
  // Held in 16 bits, F000h + 2000h would wrap to 1000h and pass. Offset 31999 with length 1 just
  // fits.
  return int{header.offset} + int{header.length} <= Screen::kPlaneBytes;
}

namespace {

// The header, checked, then exactly the data it announces.
std::string ReadPlaneData(System& system, std::string_view name, int& plane, uint16_t& offset) {
  const PlaneHeader header =
      ParsePlaneHeader(system.ReadBytes(kPlaneFileChannel, kPlaneHeaderSize));
  const std::optional<int> p = PlaneOfSegment(header.segment);
  if (!p) ThrowArgumentError(name, "the header names no plane");
  if (!FitsInPlane(header)) ThrowArgumentError(name, "the data passes the end of the plane");
  plane = *p;
  offset = header.offset;
  // The read continues right behind the header, and comes after both checks, so a refused header
  // costs no data read.
  return system.ReadBytes(kPlaneFileChannel, header.length);
}

}  // namespace

void LoadPlaneFile(Platform& platform, std::string_view name) {
  System& system = platform.system;
  system.OpenSequentialFile(name, kPlaneFileChannel, FileMode::Read);
  int plane = 0;
  uint16_t offset = 0;
  std::string data;
  try {
    data = ReadPlaneData(system, name, plane, offset);
  } catch (...) {
    // A bad file still leaves the channel closed behind the error.
    system.CloseFile(kPlaneFileChannel);
    throw;
  }
  system.CloseFile(kPlaneFileChannel);
  platform.screen.WritePlaneBytes(plane, offset, data);
}

std::string PlaneFileBytes(uint16_t segment, uint16_t offset, std::string_view data) {
  // The length field has 16 bits, so 65536 bytes would be recorded as length 0.
  if (data.size() > 0xFFFF) throw std::length_error("plane file data");
  std::string out(1, static_cast<char>(kPlaneMarker));
  PutWord(out, segment);
  PutWord(out, offset);
  PutWord(out, static_cast<uint16_t>(data.size()));
  out.append(data);
  return out;
}

}  // namespace veld
