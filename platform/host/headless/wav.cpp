#include "platform/host/headless/wav.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/output_file.h"

namespace veld {
namespace {

constexpr size_t kHeaderSize = 44;

void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xffff);
  PutU16(out, v >> 16);
}

// RIFF header of a 16-bit mono PCM file with data_bytes of samples.
std::string Header(uint32_t data_bytes, int sample_rate) {
  std::string h;
  h.reserve(kHeaderSize);
  h += "RIFF";
  PutU32(h, static_cast<uint32_t>(kHeaderSize - 8) + data_bytes);
  h += "WAVEfmt ";
  PutU32(h, 16);  // size of the format block
  PutU16(h, 1);   // PCM
  PutU16(h, 1);   // mono
  PutU32(h, static_cast<uint32_t>(sample_rate));
  PutU32(h, static_cast<uint32_t>(sample_rate) * 2);  // bytes per second
  PutU16(h, 2);                                       // bytes per sample frame
  PutU16(h, 16);                                      // bits per sample
  h += "data";
  PutU32(h, data_bytes);
  return h;
}

}  // namespace

void WavWriter::Append(const float* samples, int n) {
  for (int i = 0; i < n; ++i) {
    float s = std::clamp(samples[i], -1.0f, 1.0f);
    if (std::isnan(s)) s = 0;
    samples_.push_back(static_cast<int16_t>(std::lround(s * 32767.0f)));
  }
}

// Written beside the target and renamed over it (output_file.h), so a
// failed write leaves neither a partial file nor a damaged older one.
bool WavWriter::Save(const std::filesystem::path& path, int sample_rate, std::string* error) const {
  constexpr size_t kMaxData = std::numeric_limits<uint32_t>::max() - kHeaderSize;
  if (sample_rate <= 0 || samples_.size() * 2 > kMaxData) {
    if (error) *error = "too long for a WAV file";
    return false;
  }
  OutputFile file;
  if (file.Open(path)) {
    file.Write(Header(static_cast<uint32_t>(samples_.size() * 2), sample_rate));
    std::string chunk;
    for (size_t i = 0; i < samples_.size(); ++i) {
      PutU16(chunk, static_cast<uint16_t>(samples_[i]));
      if (chunk.size() >= 4096 || i + 1 == samples_.size()) {
        file.Write(chunk);
        chunk.clear();
      }
    }
    if (file.Commit()) return true;
  }
  if (error) *error = file.Error();
  return false;
}

}  // namespace veld
