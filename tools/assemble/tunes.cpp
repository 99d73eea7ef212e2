// The tune assembler: four readable tune sources become VELDRAKE.BGM.
//
// A source holds comment lines (first non-blank character '#'), blank lines
// and chunk lines. A chunk line lists chunks separated by '|'; a bar at either
// end of the line is optional, blanks around a chunk are dropped. Each tune has
// exactly 64 chunks and becomes one line of 256 characters (every chunk padded
// with blanks to 4) ended by CR LF.
//
// The music player gets each chunk on its own and repeats it, so a chunk must
// be at most 4 characters of printable ASCII, without a comma or a double quote
// (the file reader would end or quote a field there), without '<' or '>' (a
// relative octave would drift on every repeat) and without "mf" (foreground
// mode would stall the game at every chunk; the player ignores blanks, so
// "m f" counts too).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/assemble/assemble.h"
#include "tools/assemble/output.h"

namespace veld {
namespace {

constexpr int kTunes = 4;
constexpr int kChunksPerTune = 64;
constexpr size_t kChunkLength = 4;

// An invalid source: the message names the file and, where it can, the chunk.
struct TuneSourceError {
  std::string message;
};

std::string Trim(const std::string& s) {
  size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool IsCommentOrBlank(const std::string& line) {
  std::string t = Trim(line);
  return t.empty() || t[0] == '#';
}

// The letters the player reads, in lower case: it ignores blanks.
std::string WithoutBlanks(const std::string& chunk) {
  std::string out;
  for (char c : chunk) {
    if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Why the chunk cannot be shipped, or "" when it can.
std::string ChunkProblem(const std::string& chunk) {
  if (chunk.empty()) return "empty chunk";
  if (chunk.size() > kChunkLength) return "longer than 4 characters";
  for (char c : chunk) {
    if (c < 0x20 || c > 0x7e) return "not printable ASCII";
    if (c == ',') return "comma";
    if (c == '"') return "double quote";
    if (c == '<' || c == '>') return "relative octave '<' or '>'";
  }
  if (WithoutBlanks(chunk).find("mf") != std::string::npos) return "foreground switch \"mf\"";
  return "";
}

// The chunks of one line, in order; the empty cells made by a bar at either
// end are not chunks.
std::vector<std::string> SplitChunkLine(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1) {
    cells.push_back(Trim(line.substr(start, bar - start)));
  }
  cells.push_back(Trim(line.substr(start)));
  if (cells.front().empty()) cells.erase(cells.begin());
  if (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

std::string Where(const std::string& path, int line, int chunk, const std::string& text) {
  return path + ":" + std::to_string(line) + ": chunk " + std::to_string(chunk) + " \"" + text +
         "\"";
}

std::vector<std::string> ReadTuneSource(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TuneSourceError{path + ": cannot read the file"};
  std::vector<std::string> chunks;
  std::string line;
  for (int line_no = 1; std::getline(in, line); ++line_no) {
    if (IsCommentOrBlank(line)) continue;
    for (const std::string& chunk : SplitChunkLine(line)) {
      int number = static_cast<int>(chunks.size()) + 1;
      if (number > kChunksPerTune) {
        throw TuneSourceError{Where(path, line_no, number, chunk) + ": more than 64 chunks"};
      }
      std::string problem = ChunkProblem(chunk);
      if (!problem.empty()) {
        throw TuneSourceError{Where(path, line_no, number, chunk) + ": " + problem};
      }
      chunks.push_back(chunk);
    }
  }
  if (chunks.size() != kChunksPerTune) {
    throw TuneSourceError{path + ": " + std::to_string(chunks.size()) +
                          " chunks, a tune has exactly 64"};
  }
  return chunks;
}

std::string TuneLine(const std::vector<std::string>& chunks) {
  std::string line;
  for (const std::string& chunk : chunks) {
    line += chunk;
    line.append(kChunkLength - chunk.size(), ' ');
  }
  return line + "\r\n";
}

// tune1 .. tune4 in that order, whatever order the build lists them in.
std::vector<std::string> SortedByName(std::vector<std::string> sources) {
  std::stable_sort(sources.begin(), sources.end(), [](const std::string& a, const std::string& b) {
    return std::filesystem::path(a).filename() < std::filesystem::path(b).filename();
  });
  return sources;
}

}  // namespace

int AssembleTunes(const std::string& out, const std::vector<std::string>& sources) {
  if (sources.size() != kTunes) {
    std::fprintf(stderr, "veld-assemble: %zu tune sources given, the music file holds 4\n",
                 sources.size());
    return 1;
  }
  std::string content;
  try {
    for (const std::string& source : SortedByName(sources)) {
      content += TuneLine(ReadTuneSource(source));
    }
  } catch (const TuneSourceError& e) {
    std::fprintf(stderr, "veld-assemble: %s\n", e.message.c_str());
    return 1;
  }
  if (!WriteOutput(out, content)) {
    std::fprintf(stderr, "veld-assemble: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace veld
