/*
 * Maps the machine's error numbers to bilingual texts and throws them as FatalError. Each public
 * thrower fixes one number and goes through Throw, which takes the text from ErrorMessage;
 * ErrorReport later turns a caught error into a line for the host. A new error therefore needs a
 * catalogue row, a case in TextOf and a thrower that agree on its number.
 */
#include "platform/errors.h"

#include <string>
#include <utility>

#include "platform/error_texts.h"
#include "platform/sjis.h"

namespace veld {

constexpr Catalogue<ErrorText, static_cast<size_t>(ErrorText::Count)> kErrorCatalogue = {{
    {ErrorText::ArgumentOutOfRange,
     {"引数が許される範囲ではありません(ERR=5)", "Argument out of permitted range (ERR=5)"}},
    {ErrorText::FileNotFound,
     {"ファイルが見つかりません(ERR=53)", "The file does not exist (ERR=53)"}},
    {ErrorText::DiskFull,
     {"ディスクに書き込むスペースがありません(ERR=61)",
      "Not enough space on the disk to write (ERR=61)"}},
    {ErrorText::EndOfFile,
     {"ファイルの終わりに達しました(ERR=62)", "Reached the end of the file (ERR=62)"}},
    {ErrorText::BadFileName, {"ファイル名が不適切です(ERR=64)", "File name not allowed (ERR=64)"}},
}};
static_assert(InIdOrder(kErrorCatalogue));

namespace {

ErrorText TextOf(int code) {
  switch (code) {
    case 53: return ErrorText::FileNotFound;
    case 61: return ErrorText::DiskFull;
    case 62: return ErrorText::EndOfFile;
    case 64: return ErrorText::BadFileName;
    // Number 5 has no case of its own and shares this text with every unlisted number:
    // ErrorMessage(7, ...) also reads "(ERR=5)".
    default: return ErrorText::ArgumentOutOfRange;
  }
}

[[noreturn]] void Throw(int code, std::string_view file, std::string cause = {}) {
  throw FatalError{code, ErrorMessage(code, kOriginalLanguage), std::string(file),
                   std::move(cause)};
}

}  // namespace

const std::string& ErrorMessage(int code, Language language) {
  return TextsIn(kErrorCatalogue, language)[TextOf(code)];
}

std::string ErrorReport(const FatalError& error) {
  // The message is Shift-JIS and has to be converted, while the cause is already UTF-8 and goes in
  // as it is.
  std::string line = error.cause.empty()
                         ? Utf8(error.message)
                         : error.cause + " (shown as ERR=" + std::to_string(error.code) + ")";
  return error.file.empty() ? line : error.file + ": " + line;
}

// With neither file nor cause, ErrorReport gives the bare message.
void ThrowArgumentError() { Throw(5, {}); }
void ThrowArgumentError(std::string_view file, std::string cause) {
  Throw(5, file, std::move(cause));
}
void ThrowFileNotFound(std::string_view file, std::string cause) {
  Throw(53, file, std::move(cause));
}
void ThrowDiskFull(std::string_view file, std::string cause) { Throw(61, file, std::move(cause)); }
void ThrowEndOfFile(std::string_view file) { Throw(62, file); }
void ThrowBadFileName(std::string_view file) { Throw(64, file); }

}  // namespace veld
