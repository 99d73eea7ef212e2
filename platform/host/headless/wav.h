// Writes what the voice plays into a 16-bit mono WAV file at the voice's rate.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace veld {

class WavWriter {
 public:
  void Append(const float* samples, int n);  // -1..1
  size_t SampleCount() const { return samples_.size(); }
  // Writes the whole file; false (with the reason in `error` when given, and
  // the file at path as it was) when it cannot be written.
  bool Save(const std::filesystem::path& path, int sample_rate, std::string* error = nullptr) const;

 private:
  std::vector<int16_t> samples_;
};

}  // namespace veld
