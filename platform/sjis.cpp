#include "platform/sjis.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <vector>

namespace veld {
namespace {

#ifdef _WIN32
// Through UTF-16, with Windows' own code page 932; a character it cannot
// convert becomes "?".
std::wstring Wide(std::string_view in, unsigned code_page) {
  const int size = static_cast<int>(in.size());
  std::wstring out(
      static_cast<size_t>(MultiByteToWideChar(code_page, 0, in.data(), size, nullptr, 0)), L'\0');
  MultiByteToWideChar(code_page, 0, in.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

std::string Narrow(const std::wstring& in, unsigned code_page) {
  const int size = static_cast<int>(in.size());
  std::string out(static_cast<size_t>(WideCharToMultiByte(code_page, 0, in.data(), size, nullptr, 0,
                                                          nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(code_page, 0, in.data(), size, out.data(), static_cast<int>(out.size()),
                      nullptr, nullptr);
  return out;
}

}  // namespace

std::string Sjis(std::string_view utf8) { return Narrow(Wide(utf8, CP_UTF8), 932); }
std::string Utf8(std::string_view sjis) { return Narrow(Wide(sjis, 932), CP_UTF8); }

}  // namespace veld
#else
std::string Convert(std::string_view in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  std::vector<char> buf(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buf.data();
    size_t dst_left = buf.size();
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buf.data(), dst - buf.data());
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // Unconvertible or truncated input: mark it and skip one byte.
      out.push_back('?');
      ++src;
      --src_left;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Sjis(std::string_view utf8) { return Convert(utf8, "CP932", "UTF-8"); }
std::string Utf8(std::string_view sjis) { return Convert(sjis, "UTF-8", "CP932"); }

}  // namespace veld
#endif
