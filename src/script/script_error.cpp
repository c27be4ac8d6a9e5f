// The script error record and the numbered message table.
#include "script/script_error.h"

#include <cstdarg>

#include "base/exception_handle.h"

namespace vesqua::script {
namespace {

constexpr const char* kMessages[kMsgCount] = {
    "0000: None",
    "0001: 文字列の書き方に間違いがあります",
    "0002: ラベル (%s) がすでに定義されています",
    "0003: ラベル (%s) が定義されていません",
    "0004: 変数 (%s) が存在しません",
    "0005: パラメータの指定に間違いがあります",
    "0006: 対応する IF コマンドがありません",
    "0007: 対応する WHILE / SWITCH コマンドがありません",
    "0008: 計算式に間違いがあります",
    "0009: CG番号 (%d) が範囲を超えています",
    "0010: CGデータがロードされていません (バンク %d)",
    "0011: スプライトが作成されていません (%d番)",
    "0012: メニューが見つかりません",
    "0013: 文字列以外で全角文字が使われています",
    "0014: パラメータの指定に間違いがあります (%s)",
    "0015: ゼロで割り算をしました",
};

}  // namespace

ScriptError2::ScriptError2(int32_t at, const char* format, ...) : line(at) {
  va_list args;
  va_start(args, format);
  // No cut: the record keeps the whole text; reports cut it later.
  message = base::FormatCut(size_t(-1) / 2, format, args);
  va_end(args);
}

const char* ScriptMessageText(int number) {
  return number >= 0 && number < kMsgCount ? kMessages[number] : kMessages[0];
}

}  // namespace vesqua::script
