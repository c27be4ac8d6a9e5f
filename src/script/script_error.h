// The script error record and the language's numbered messages.
#pragma once

#include <cstdint>
#include <string>

namespace vesqua::script {

// A compile or run-time error of a script, thrown by value; Compile and the
// run loops turn it into an ExceptionHandle naming the script file.
struct ScriptError2 {
  int32_t line = 0;
  std::string message;

  ScriptError2() = default;
  ScriptError2(std::string text, int32_t at) : line(at), message(std::move(text)) {}
  // Formats the message printf-style.
  ScriptError2(int32_t at, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

// The sixteen numbered messages; each text begins with its number.
enum ScriptMessage {
  kMsgNone = 0,
  kMsgBadString = 1,       // "0001: 文字列の書き方に間違いがあります"
  kMsgLabelDefined = 2,    // "0002: ラベル (%s) がすでに定義されています"
  kMsgLabelUndefined = 3,  // "0003: ラベル (%s) が定義されていません"
  kMsgNoVariable = 4,      // "0004: 変数 (%s) が存在しません"
  kMsgBadParam = 5,        // "0005: パラメータの指定に間違いがあります"
  kMsgNoIf = 6,            // "0006: 対応する IF コマンドがありません"
  kMsgNoWhile = 7,         // "0007: 対応する WHILE / SWITCH コマンドがありません"
  kMsgBadExpr = 8,         // "0008: 計算式に間違いがあります"
  kMsgCgRange = 9,         // "0009: CG番号 (%d) が範囲を超えています"
  kMsgCgNotLoaded = 10,    // "0010: CGデータがロードされていません (バンク %d)"
  kMsgNoSprite = 11,       // "0011: スプライトが作成されていません (%d番)"
  kMsgNoMenu = 12,         // "0012: メニューが見つかりません"
  kMsgDoubleByte = 13,     // "0013: 文字列以外で全角文字が使われています"
  kMsgBadSubCommand = 14,  // "0014: パラメータの指定に間違いがあります (%s)"
  kMsgDivideByZero = 15,   // "0015: ゼロで割り算をしました"
  kMsgCount = 16,
};

// The CP932 text (a printf format where it takes an argument).
const char* ScriptMessageText(int number);

}  // namespace vesqua::script
