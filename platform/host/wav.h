// Writes what the voice plays into a 16-bit mono WAV file at the voice's rate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace veld {

class WavWriter {
 public:
  void Append(const float* samples, int n);  // -1..1
  size_t SampleCount() const { return samples_.size(); }
  // Writes the whole file; false (and no file left) when it cannot be written.
  bool Save(const std::filesystem::path& path, int sample_rate) const;

 private:
  std::vector<int16_t> samples_;
};

}  // namespace veld
