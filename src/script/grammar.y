/* The grammar of the script language: statements, parameters and
   expressions, with the actions that build command records. */

%code top {
// Generated from src/script/grammar.y; edit that file instead.
}

%code requires {
#include <cstdint>
#include <string>
namespace vesqua::script {
struct ExprNode;
struct ParamEntry;
class ScriptCommand;
class TextScript;
}  // namespace vesqua::script
}

%code provides {
// The parser: 0 when the input is accepted. Errors are left with the
// interpreter (TextScript::SetParseError), which raises them afterwards.
int yyparse(vesqua::script::TextScript* script);
// The tokenizer the parser reads.
int yylex(YYSTYPE* value, YYLTYPE* location, vesqua::script::TextScript* script);
// The trace line "%s(%d): %s\n" (file, -1, message), then the error record
// (file, the lexer's line, message) for the interpreter to raise.
void yyerror(YYLTYPE* location, vesqua::script::TextScript* script, const char* message);
namespace vesqua::script {
// The name a token code has in messages ("NL", "'='", "$end", "$undefined").
std::string ScriptTokenName(int token);
}  // namespace vesqua::script
}

%{
#include <exception>
#include <string>

#include "base/exception_handle.h"
#include "base/utility.h"
#include "script/command_table.h"
#include "script/expr_node.h"
#include "script/detail/parser_actions.h"
#include "script/text_script.h"

using namespace vesqua::script;
using parse::Node;
using parse::Params;
using parse::Text;
using parse::Command;

// The stack overflow keeps its traditional wording.
static const char* ParserText(const char* text) {
  return std::string(text) == "memory exhausted" ? "parser stack overflow" : text;
}
#define YY_(text) ParserText(text)

// An action that raises leaves the error with the interpreter and ends the
// parse; the values it was handed are freed by the parse helpers.
#define ACT(...)                                           \
  try {                                                    \
    __VA_ARGS__;                                           \
  } catch (...) {                                          \
    script->SetParseError(std::current_exception());       \
    YYERROR;                                               \
  }
%}

%define api.pure full
%define api.header.include {"script/detail/grammar.h"}
%define api.token.prefix {TOK_}
%define parse.error custom
%locations
%parse-param {vesqua::script::TextScript* script}
%lex-param {vesqua::script::TextScript* script}
%expect 8

%union {
  int32_t number;
  char* text;
  const char* message;
  vesqua::script::ExprNode* node;
  vesqua::script::ParamEntry* param;
  vesqua::script::ScriptCommand* command;
}

%token NL
%token <number> NUMBER
%token <text> IDENTIFIER STRVARIABLE NUMVARIABLE PARAMNAME STRINGS1 MESSAGE MESSAGE2
%token <message> LEXERROR
%token EXIT FLAG UNDEF WAIT WAITKEY JUMP CALL RETURN LAND LOR
%token RANDOM IF ELSE ELIF WHILE BREAK SWITCH CASE DEFAULT WINDOW PRINT REFRESH
%token BG CHARA PIC SPRITE INIT ATOI ITOA ITOAZ HANTOZEN SPLIT
%token STR_EQ STR_NE SYSTEM DEFINED MESSWAIT FUNCTION INCLUDE OP_MOD
%token TEXTMENU PICMENU MAKEMENU GETARGNUM GETARGSTR INPUTNUM INPUTSTR CHATTEXT CONFIG
%token GETORDER SOUND VOICE BGM SE FADE HISTORY INKEY FORK KILL CURSOR MOUSE HYPERJUMP
%token FILECHECK FILECOPY SCREENWIDTH SCREENHEIGHT ARRAY SUBSTR GETTIME MTIME PAST
%token MOUSEX MOUSEY
%token EQU ADD_EQU SUB_EQU MUL_EQU DIV_EQU MOD_EQU LEQU NOT LLE LGE
%token PRE_ARGNUM_NAME PRE_ARGSTR_NAME

%left LOR LAND
%left '<' '>' LGE LLE STR_NE STR_EQ NOT LEQU
%left '+' '-' '.'
%left '*' '/' OP_MOD
%left UNOP

%type <command> stmt command command2
%type <param> param.list variable.list param
%type <node> param.array param.array.list expr expr.term condition number strings
%type <node> variable variable_name array array_dummy map map_dummy identifier

%destructor { std::free($$); } <text>
%destructor { DeleteExprTreePtr($$); } <node>
%destructor { FreeParamList($$); } <param>
%destructor { delete $$; } <command>

%%

s: stmt.list
  ;

stmt.list: %empty
  | stmt.list NL
  | stmt.list ':'
  | stmt.list stmt { ACT(parse::AppendStatement(script, $2)) }
  ;

stmt: command { $$ = $1; }
  | command2 { $$ = $1; }
  ;

command: EXIT expr { ACT($$ = parse::WithParam(script, @1.first_line, kCmdExit, "CODE", Node($2))) }
  | FLAG param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdFlag, Params($2))) }
  | UNDEF variable.list NL { ACT($$ = parse::WithList(script, @1.first_line, kCmdUndef, Params($2))) }
  | ARRAY STRVARIABLE '[' expr ']' { ACT($$ = parse::ArraySize(script, @1.first_line, kNodeStringVar, Text($2), Node($4))) }
  | ARRAY NUMVARIABLE '[' expr ']' { ACT($$ = parse::ArraySize(script, @1.first_line, kNodeIntVar, Text($2), Node($4))) }
  | ARRAY identifier variable { ACT($$ = parse::ArrayClear(script, @1.first_line, Node($2), Node($3))) }
  | variable EQU expr { ACT($$ = parse::Assign(script, @1.first_line, kCmdAssign, Node($1), Node($3))) }
  | array_dummy EQU array_dummy { ACT($$ = parse::Assign(script, @1.first_line, kCmdAssign, Node($1), Node($3))) }
  | map_dummy EQU map_dummy { ACT($$ = parse::Assign(script, @1.first_line, kCmdAssign, Node($1), Node($3))) }
  | variable ADD_EQU expr { ACT($$ = parse::Assign(script, @1.first_line, kCmdAddAssign, Node($1), Node($3))) }
  | variable SUB_EQU expr { ACT($$ = parse::Assign(script, @1.first_line, kCmdSubAssign, Node($1), Node($3))) }
  | variable MUL_EQU expr { ACT($$ = parse::Assign(script, @1.first_line, kCmdMulAssign, Node($1), Node($3))) }
  | variable DIV_EQU expr { ACT($$ = parse::Assign(script, @1.first_line, kCmdDivAssign, Node($1), Node($3))) }
  | variable MOD_EQU expr { ACT($$ = parse::Assign(script, @1.first_line, kCmdModAssign, Node($1), Node($3))) }
  | HYPERJUMP strings { ACT($$ = parse::WithParam(script, @1.first_line, kCmdHyperJump, "URL", Node($2))) }
  | FORK identifier param.list { ACT($$ = parse::Fork(script, @1.first_line, Node($2), Params($3))) }
  | FORK param.list { ACT($$ = parse::Fork(script, @1.first_line, nullptr, Params($2))) }
  | KILL param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdKill, Params($2))) }
  | RETURN { ACT($$ = parse::WithList(script, @1.first_line, kCmdReturn, nullptr)) }
  | RETURN expr { ACT($$ = parse::WithParam(script, @1.first_line, kCmdReturn, "VALUE", Node($2))) }
  | JUMP identifier { ACT($$ = parse::WithParam(script, @1.first_line, kCmdJump, "LABEL", Node($2))) }
  | JUMP param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdJump, Params($2))) }
  | MESSAGE { ACT($$ = parse::Message(script, @1.first_line, kCmdMessage, Text($1))) }
  | MESSAGE2 { ACT($$ = parse::Message(script, @1.first_line, kCmdMessage2, Text($1))) }
  | ':' identifier { $$ = nullptr; ACT(parse::Label(script, @1.first_line, Node($2))) }
  | SWITCH expr '{' { ACT($$ = parse::OpenSwitch(script, @1.first_line, Node($2))) }
  | CASE expr ':' { $$ = nullptr; ACT(parse::Case(script, @1.first_line, Node($2))) }
  | DEFAULT ':' { $$ = nullptr; ACT(parse::Default(script, @1.first_line)) }
  | IF expr '{' { ACT($$ = parse::OpenIf(script, @1.first_line, Node($2))) }
  | WHILE expr '{' { ACT($$ = parse::OpenWhile(script, @1.first_line, Node($2))) }
  | INIT '{' { ACT($$ = parse::OpenInit(script, @1.first_line)) }
  | BREAK { ACT($$ = parse::Break(script, @1.first_line)) }
  | MAKEMENU param.list '{' { ACT($$ = parse::OpenMakeMenu(script, @1.first_line, Params($2))) }
  | TEXTMENU param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdTextMenu, Params($2))) }
  | PICMENU param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdPicMenu, Params($2))) }
  | '}' { ACT($$ = parse::CloseBlock(script, @1.first_line)) }
  | '}' ELSE '{' { $$ = nullptr; ACT(parse::Else(script, @1.first_line)) }
  | '}' ELIF expr '{' { $$ = nullptr; ACT(parse::Elif(script, @1.first_line, Node($3))) }
  ;

command2: CALL identifier param.list { ACT($$ = parse::Call(script, @1.first_line, Node($2), Params($3), nullptr, false)) }
  | CALL identifier param.list '(' param.list ')' { ACT($$ = parse::Call(script, @1.first_line, Node($2), Params($3), Params($5), true)) }
  | CALL param.list { ACT($$ = parse::Call(script, @1.first_line, nullptr, Params($2), nullptr, false)) }
  | CALL param.list '(' param.list ')' { ACT($$ = parse::Call(script, @1.first_line, nullptr, Params($2), Params($4), true)) }
  | WAIT expr param.list { ACT($$ = parse::Wait(script, @1.first_line, Node($2), Params($3))) }
  | WAITKEY param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdWaitKey, Params($2))) }
  | CURSOR param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdCursor, Params($2))) }
  | MOUSE param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdMouse, Params($2))) }
  | WINDOW identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdWindow, Node($2), Params($3))) }
  | WINDOW DEFAULT param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdWindow, Node(MakeStringNode("DEFAULT")), Params($3))) }
  | PRINT param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdPrint, Params($2))) }
  | REFRESH { ACT($$ = parse::WithList(script, @1.first_line, kCmdRefresh, nullptr)) }
  | BG identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdBg, Node($2), Params($3))) }
  | CHARA identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdChara, Node($2), Params($3))) }
  | PIC identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdPic, Node($2), Params($3))) }
  | SPRITE identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdSprite, Node($2), Params($3))) }
  | SOUND identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdSound, Node($2), Params($3))) }
  | VOICE identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdVoice, Node($2), Params($3))) }
  | BGM identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdBgm, Node($2), Params($3))) }
  | SE identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdSe, Node($2), Params($3))) }
  | CHATTEXT identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdChatText, Node($2), Params($3))) }
  | CONFIG identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdConfig, Node($2), Params($3))) }
  | SYSTEM identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdSystem, Node($2), Params($3))) }
  | FADE identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdFade, Node($2), Params($3))) }
  | MESSWAIT param.list { ACT($$ = parse::WithList(script, @1.first_line, kCmdMessWait, Params($2))) }
  | FUNCTION identifier { ACT($$ = parse::Function(script, @1.first_line, Node($2), nullptr, false)) }
  | FUNCTION identifier '(' param.list ')' { ACT($$ = parse::Function(script, @1.first_line, Node($2), Params($4), true)) }
  | HISTORY identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdHistory, Node($2), Params($3))) }
  | FILECOPY identifier param.list { ACT($$ = parse::SubCommand(script, @1.first_line, kCmdFileCopy, Node($2), Params($3))) }
  ;

param.list: %empty { $$ = nullptr; }
  | param.list param { ACT($$ = parse::AppendParam(Params($1), Params($2))) }
  ;

variable.list: variable { ACT($$ = parse::Param(nullptr, Node($1))) }
  | variable.list variable { ACT($$ = parse::AppendParam(Params($1), Params(parse::Param(nullptr, Node($2))))) }
  ;

param: PARAMNAME '=' expr { ACT(Text name($1); $$ = parse::Param(name.get(), Node($3))) }
  | PARAMNAME '=' identifier { ACT(Text name($1); $$ = parse::Param(name.get(), Node($3))) }
  | PARAMNAME '=' param.array { ACT($$ = parse::ListParam(Text($1), Node($3))) }
  ;

param.array: '[' param.array.list ']' { $$ = $2; }
  ;

param.array.list: expr { $$ = $1; }
  | param.array.list ',' expr { ACT($$ = parse::AppendValue(Node($1), Node($3))) }
  ;

expr: expr.term { $$ = $1; }
  | expr '+' expr { ACT($$ = parse::Op(script, kOpAdd, Node($1), Node($3))) }
  | expr '-' expr { ACT($$ = parse::Op(script, kOpSub, Node($1), Node($3))) }
  | expr '.' expr { ACT($$ = parse::Op(script, kOpConcat, Node($1), Node($3))) }
  ;

expr.term: strings { $$ = $1; }
  | number { $$ = $1; }
  | variable { $$ = $1; }
  | condition { $$ = $1; }
  | '-' expr %prec UNOP { ACT($$ = parse::Op(script, kOpNeg, Node($2), nullptr)) }
  | '!' expr %prec UNOP { ACT($$ = parse::Op(script, kOpNot, Node($2), nullptr)) }
  | '(' expr ')' { $$ = $2; }
  | expr '*' expr { ACT($$ = parse::Op(script, kOpMul, Node($1), Node($3))) }
  | expr '/' expr { ACT($$ = parse::Op(script, kOpDiv, Node($1), Node($3))) }
  | expr OP_MOD expr { ACT($$ = parse::Op(script, kOpMod, Node($1), Node($3))) }
  | FLAG '(' expr ')' { ACT($$ = parse::Op(script, kOpFlag, Node($3), nullptr)) }
  | RANDOM '(' expr ')' { ACT($$ = parse::Op(script, kOpRandom, Node($3), nullptr)) }
  | ITOA '(' expr ')' { ACT($$ = parse::Op(script, kOpItoa, Node($3), Node(MakeIntNode(0)))) }
  | ITOA '(' expr ',' expr ')' { ACT($$ = parse::Op(script, kOpItoa, Node($3), Node($5))) }
  | ITOAZ '(' expr ',' expr ')' { ACT($$ = parse::Op(script, kOpItoaz, Node($3), Node($5))) }
  | HANTOZEN '(' expr ')' { ACT($$ = parse::Op(script, kOpHanToZen, Node($3), nullptr)) }
  | ATOI '(' expr ')' { ACT($$ = parse::Op(script, kOpAtoi, Node($3), nullptr)) }
  | ATOI '(' expr ',' expr ')' { ACT($$ = parse::Op(script, kOpAtoi, Node($3), Node($5))) }
  | SPLIT '(' expr ',' expr ')' { ACT($$ = parse::Op(script, kOpSplit, Node($3), Node($5))) }
  | GETARGNUM '(' expr ',' expr ')' { ACT($$ = parse::Op(script, kOpGetArgNum, Node($3), Node($5))) }
  | GETARGSTR '(' expr ',' expr ')' { ACT($$ = parse::Op(script, kOpGetArgStr, Node($3), Node($5))) }
  | DEFINED '(' variable ')' { ACT($$ = parse::Op(script, kOpDefined, Node($3), nullptr)) }
  | DEFINED '(' array_dummy ')' { ACT($$ = parse::Op(script, kOpDefined, Node($3), nullptr)) }
  | DEFINED '(' map_dummy ')' { ACT($$ = parse::Op(script, kOpDefined, Node($3), nullptr)) }
  | INPUTNUM '(' expr ')' { ACT($$ = parse::Op(script, kOpInputNum, Node($3), nullptr)) }
  | INPUTSTR '(' expr ')' { ACT($$ = parse::Op(script, kOpInputStr, Node($3), nullptr)) }
  | GETORDER '(' expr ')' { ACT($$ = parse::Op(script, kOpGetOrder, Node($3), nullptr)) }
  | INKEY '(' expr ')' { ACT($$ = parse::Op(script, kOpInkey, Node($3), nullptr)) }
  | FILECHECK '(' expr ',' expr ')' { ACT($$ = parse::Op(script, kOpFileCheck, Node($3), Node($5))) }
  | SCREENWIDTH '(' ')' { ACT($$ = parse::Op(script, kOpScreenWidth, nullptr, nullptr)) }
  | SCREENHEIGHT '(' ')' { ACT($$ = parse::Op(script, kOpScreenHeight, nullptr, nullptr)) }
  | SUBSTR '(' expr ',' expr ',' expr ')' { ACT($$ = parse::Substr(script, Node($3), Node($5), Node($7))) }
  | GETTIME '(' ')' { ACT($$ = parse::Op(script, kOpGetTime, nullptr, nullptr)) }
  | MTIME '(' ')' { ACT($$ = parse::Op(script, kOpMTime, nullptr, nullptr)) }
  | PAST '(' expr ',' expr ')' { ACT($$ = parse::Op(script, kOpPast, Node($3), Node($5))) }
  | MOUSEX '(' ')' { ACT($$ = parse::Op(script, kOpMouseX, nullptr, nullptr)) }
  | MOUSEY '(' ')' { ACT($$ = parse::Op(script, kOpMouseY, nullptr, nullptr)) }
  ;

condition: expr '<' expr { ACT($$ = parse::Op(script, kOpLt, Node($1), Node($3))) }
  | expr '>' expr { ACT($$ = parse::Op(script, kOpGt, Node($1), Node($3))) }
  | expr LLE expr { ACT($$ = parse::Op(script, kOpLe, Node($1), Node($3))) }
  | expr LGE expr { ACT($$ = parse::Op(script, kOpGe, Node($1), Node($3))) }
  | expr LAND expr { ACT($$ = parse::Op(script, kOpAnd, Node($1), Node($3))) }
  | expr LOR expr { ACT($$ = parse::Op(script, kOpOr, Node($1), Node($3))) }
  | expr LEQU expr { ACT($$ = parse::Op(script, kOpEq, Node($1), Node($3))) }
  | expr NOT expr { ACT($$ = parse::Op(script, kOpNe, Node($1), Node($3))) }
  | expr STR_EQ expr { ACT($$ = parse::Op(script, kOpStrEq, Node($1), Node($3))) }
  | expr STR_NE expr { ACT($$ = parse::Op(script, kOpStrNe, Node($1), Node($3))) }
  ;

number: NUMBER { ACT($$ = MakeIntNode($1)) }
  ;

strings: STRINGS1 { ACT($$ = parse::Leaf(script, kNodeString, Text($1))) }
  ;

variable: variable_name { $$ = $1; }
  | array { $$ = $1; }
  | map { $$ = $1; }
  | '[' command2 ']' { ACT($$ = parse::CommandValue(Command($2))) }
  ;

variable_name: STRVARIABLE { ACT($$ = parse::Leaf(script, kNodeStringVar, Text($1))) }
  | NUMVARIABLE { ACT($$ = parse::Leaf(script, kNodeIntVar, Text($1))) }
  | '%' '(' expr ')' { ACT($$ = parse::Computed(script, kNodeComputedInt, Node($3))) }
  | '$' '(' expr ')' { ACT($$ = parse::Computed(script, kNodeComputedString, Node($3))) }
  ;

array: variable_name '[' expr ']' { ACT($$ = parse::Element(Node($1), Node($3))) }
  ;

array_dummy: variable_name '[' ']' { ACT($$ = parse::WholeArray(Node($1))) }
  ;

map: '&' identifier '{' variable_name '}' { ACT($$ = parse::Assoc(script, Node($2), Node($4))) }
  | '&' '(' expr ')' '{' variable_name '}' { ACT($$ = parse::Assoc(script, Node($3), Node($6))) }
  ;

map_dummy: '&' identifier '{' '}' { ACT($$ = parse::Assoc(script, Node($2), nullptr)) }
  | '&' '(' expr ')' '{' '}' { ACT($$ = parse::Assoc(script, Node($3), nullptr)) }
  ;

identifier: IDENTIFIER { ACT($$ = parse::Leaf(script, kNodeString, Text($1))) }
  ;

%%

// The tables are those the language has always had.
static_assert(YYNRULES == 153, "rules");
static_assert(YYNTOKENS == 119, "terminals");
static_assert(YYNNTS == 23, "nonterminals");
static_assert(YYNSTATES == 392, "states");
static_assert(YYINITDEPTH == 200 && YYMAXDEPTH == 10000, "parser stack");

namespace {

// Token names as the messages show them.
std::string SymbolName(yysymbol_kind_t kind) {
  if (kind == YYSYMBOL_YYEOF) return "$end";
  if (kind == YYSYMBOL_YYUNDEF) return "$undefined";
  return yysymbol_name(kind);
}

}  // namespace

namespace vesqua::script {
std::string ScriptTokenName(int token) { return SymbolName(YYTRANSLATE(token)); }
}  // namespace vesqua::script

static int yyreport_syntax_error(const yypcontext_t* context,
                                 vesqua::script::TextScript* script) {
  // A lexical error already ended the parse; it is the one reported.
  if (script->HasParseError()) return 0;
  std::string message = "syntax error";
  yysymbol_kind_t lookahead = yypcontext_token(context);
  // A state without actions of its own names nothing.
  int actions = yypact[+*context->yyssp];
  bool listed = YYPACT_NINF < actions && actions <= YYLAST;
  if (lookahead != YYSYMBOL_YYEMPTY && listed) {
    message += ", unexpected " + SymbolName(lookahead);
    yysymbol_kind_t expected[4];
    int n = yypcontext_expected_tokens(context, expected, 4);
    for (int i = 0; i < n; ++i) message += (i == 0 ? ", expecting " : " or ") + SymbolName(expected[i]);
  }
  yyerror(yypcontext_location(context), script, message.c_str());
  return 0;
}

void yyerror(YYLTYPE* /*location*/, vesqua::script::TextScript* script, const char* message) {
  const std::string& file = script->FileName();
  vesqua::base::DebugPrintf("%s(%d): %s\n", file.c_str(), -1, message);
  try {
    throw vesqua::base::ExceptionHandle(file.c_str(), script->Line())
        .Format(0, nullptr, "%s", message);
  } catch (...) {
    script->SetParseError(std::current_exception());
  }
}
