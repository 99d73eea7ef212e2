#include "platform/errors.h"

#include "platform/sjis.h"

namespace veld {
namespace {

[[noreturn]] void Throw(int code, const char* utf8) {
  throw FatalError{code, Sjis(utf8)};
}

}  // namespace

void ThrowArgumentError() { Throw(5, "引数が許される範囲ではありません(ERR=5)"); }
void ThrowFileNotFound() { Throw(53, "ファイルが見つかりません(ERR=53)"); }
void ThrowDiskFull() { Throw(61, "ディスクに書き込むスペースがありません(ERR=61)"); }
void ThrowEndOfFile() { Throw(62, "ファイルの終わりに達しました(ERR=62)"); }
void ThrowBadFileName() { Throw(64, "ファイル名が不適切です(ERR=64)"); }

}  // namespace veld
