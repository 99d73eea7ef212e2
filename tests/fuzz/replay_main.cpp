// Runs every file of the given corpus folders (or single files) once through
// the fuzz target linked with it, as CI does on every run. A finding aborts,
// after the input's name has been printed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const fs::path& arg) {
  std::vector<fs::path> inputs;
  std::error_code ec;
  if (fs::is_directory(arg, ec)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(arg, ec))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
  } else if (fs::is_regular_file(arg, ec)) {
    inputs.push_back(arg);
  }
  return inputs;
}

// The bytes in a buffer of exactly their size, so the sanitizers see a read
// past the end, as under libFuzzer.
std::vector<uint8_t> BytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Replay(const fs::path& file) {
  printf("%s\n", file.string().c_str());
  fflush(stdout);
  std::vector<uint8_t> bytes = BytesOf(file);
  auto* copy = new uint8_t[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), copy);
  LLVMFuzzerTestOneInput(copy, bytes.size());
  delete[] copy;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s CORPUS_DIR_OR_FILE...\n", argv[0]);
    return 2;
  }
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<fs::path> inputs = InputsOf(argv[i]);
    // An empty or missing corpus would pass without testing anything.
    if (inputs.empty()) {
      fprintf(stderr, "%s: no inputs\n", argv[i]);
      return 1;
    }
    for (const fs::path& file : inputs) Replay(file);
    replayed += inputs.size();
  }
  printf("replayed %zu inputs\n", replayed);
  return 0;
}
