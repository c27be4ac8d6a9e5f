// The grammar's actions: records, parameters, trees and block lowering.
#include "script/detail/parser_actions.h"

#include <cstdio>
#include <string>

#include "base/tree_list.h"
#include "script/command_table.h"
#include "script/detail/open_blocks.h"
#include "script/script_error.h"
#include "script/text_script.h"

namespace vesqua::script::parse {
namespace {

// The record stays in its owning handle until an action releases it, so a throw while parameters
// are added still frees it.
Command NewCommand(TextScript* s, int line, uint8_t code, uint8_t sub_command = 0) {
  Command c(s->CreateCommand());
  c->line = static_cast<uint16_t>(line);
  c->code = code;
  c->sub_command = sub_command;
  return c;
}

// AddParam takes the tree over even when it throws, so releasing it here is right. A null `name`
// makes an unnamed parameter, which is told apart by its position.
void Add(ScriptCommand* c, const char* name, Node value) {
  c->AddParam(name, value.release());
}

// Pads to four digits, so 7 gives _L_0007; larger numbers simply grow longer, and the buffer has
// room for any positive int.
std::string LabelName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "_L_%04d", number);
  return name;
}

Node LabelValue(int number) {
  return Node(MakeStringNode(LabelName(number)));
}

// A JUMP record to a generated label.
Command Jump(TextScript* s, int line, int number) {
  Command c = NewCommand(s, line, kCmdJump);
  Add(c.get(), "LABEL", LabelValue(number));
  return c;
}

void Emit(TextScript* s, Command c) {
  s->BindPendingLabels(c.release());
}

[[noreturn]] void Fail(TextScript* s, int message) {
  s->ThrowError(ScriptMessageText(message));
}

// Takes `n` consecutive label numbers; the first is answered.
int TakeLabels(TextScript* s, int n) {
  int32_t& counter = s->LabelCounter();
  // Checks the last number of the group before the counter moves. With the counter at 10 and n = 2
  // it tests 11, returns 10 and leaves 12.
  if (counter + n - 1 > TextScript::kMaxLabelNumber) {
    s->ThrowError("ラベル番号が足りません。ブロックが多すぎます");
  }
  int first = counter;
  counter += n;
  return first;
}

// `command` is a plain pointer that the stack does not own; OpenSwitch is the caller that sets it.
void Push(TextScript* s, BlockKind kind, int label, ScriptCommand* command = nullptr) {
  OpenBlocks& b = s->Blocks();
  if (b.count >= OpenBlocks::kCapacity) s->ThrowError("ブロックの入れ子が深すぎます");
  b.entries[b.count++] = BlockEntry{kind, static_cast<uint16_t>(label), command};
}

// Room for `n` more entries, checked before anything is pushed.
void Reserve(TextScript* s, int n) {
  // IF and SWITCH push two entries each. Without this check the second push could fail and leave
  // half a pair on the stack.
  if (s->Blocks().count + n > OpenBlocks::kCapacity) s->ThrowError("ブロックの入れ子が深すぎます");
}

BlockEntry* Top(TextScript* s) {
  OpenBlocks& b = s->Blocks();
  return b.count > 0 ? &b.entries[b.count - 1] : nullptr;
}

BlockEntry* Below(TextScript* s) {
  OpenBlocks& b = s->Blocks();
  return b.count > 1 ? &b.entries[b.count - 2] : nullptr;
}

// The IF pair on top of the stack, or "0006".
void RequireIf(TextScript* s) {
  // An IF is two entries: the lower holds the end label, the upper the label where a failed test
  // of the current arm goes.
  BlockEntry* top = Top(s);
  if (!top || top->kind != BlockKind::kIf || !Below(s)) Fail(s, kMsgNoIf);
}

// The SWITCH entry on top with its case chain, or "0007".
void RequireSwitch(TextScript* s) {
  BlockEntry* top = Top(s);
  BlockEntry* below = Below(s);
  if (!top || top->kind != BlockKind::kSwitch || !below || below->kind != BlockKind::kCaseChain) {
    Fail(s, kMsgNoWhile);
  }
}

// A SWITCH reserves 64 case labels after its end label; an arm that would
// need one past them is refused instead of jumping into other blocks.
constexpr int kCaseLabels = 64;

// The lower entry holds the label of the next arm. Both that label and the one after it must lie
// in the reserved range: with end label 100 the range is 101 to 164, so 163 is the last arm
// accepted.
int NextCaseLabel(TextScript* s) {
  BlockEntry* top = Top(s);
  BlockEntry* below = Below(s);
  if (below->label + 1 > top->label + kCaseLabels) {
    s->ThrowError("SWITCH の CASE / DEFAULT が多すぎます");
  }
  return below->label;
}

}  // namespace

void AppendStatement(TextScript* s, ScriptCommand* record) {
  // CloseBlock answers null for IF, WHILE and SWITCH, which end in labels or records already
  // emitted; there is nothing to append then.
  if (record) s->BindPendingLabels(record);
}

ScriptCommand* WithParam(TextScript* s, int line, uint8_t code, const char* name, Node value) {
  Command c = NewCommand(s, line, code);
  // A null value leaves the record without the parameter rather than with an empty one.
  if (value) Add(c.get(), name, std::move(value));
  return c.release();
}

ScriptCommand* WithList(TextScript* s, int line, uint8_t code, Params list) {
  Command c = NewCommand(s, line, code);
  c->AppendParams(list.release());
  return c.release();
}

// Sub-command 0 sizes an array and 1 clears it. The two unnamed parameters are read by position,
// array first and size second.
ScriptCommand* ArraySize(TextScript* s, int line, uint32_t variable_type, Text name, Node size) {
  Node array(MakeLeafNode(s, variable_type, name.get(), nullptr, nullptr));
  Command c = NewCommand(s, line, kCmdArray, 0);
  Add(c.get(), nullptr, std::move(array));
  Add(c.get(), nullptr, std::move(size));
  return c.release();
}

ScriptCommand* ArrayClear(TextScript* s, int line, Node word, Node variable) {
  // The grammar hands over any word here, so it is checked by hand, ignoring case, before a record
  // is made.
  if (!EqualNoCase(word->GetText(), "CLEAR")) {
    ThrowScriptError(s, ScriptMessageText(kMsgBadSubCommand), word->GetText());
  }
  Command c = NewCommand(s, line, kCmdArray, 1);
  Add(c.get(), nullptr, std::move(variable));
  return c.release();
}

// Target first, then value: both are unnamed, so only their order tells them apart.
ScriptCommand* Assign(TextScript* s, int line, uint8_t code, Node target, Node value) {
  Command c = NewCommand(s, line, code);
  Add(c.get(), nullptr, std::move(target));
  Add(c.get(), nullptr, std::move(value));
  return c.release();
}

ScriptCommand* Fork(TextScript* s, int line, Node label, Params list) {
  Command c = NewCommand(s, line, kCmdFork);
  c->AppendParams(list.release());
  // Without a label the record still gets a LABEL parameter, holding the string "*".
  Add(c.get(), "LABEL", label ? std::move(label) : Node(MakeStringNode("*")));
  return c.release();
}

ScriptCommand* Call(TextScript* s, int line, Node label, Params list, Params args, bool with_args) {
  Command c = NewCommand(s, line, kCmdCall);
  c->AppendParams(list.release());
  Add(c.get(), "LABEL", label ? std::move(label) : Node(MakeStringNode("*")));
  if (with_args) {
    // The pointer is taken before the chain is released into the parameters. The arguments go in
    // last, so `arguments` marks where they begin and the chain runs from there to its end; the
    // parameter list owns them.
    c->arguments = args.get();
    c->AppendParams(args.release());
  }
  return c.release();
}

ScriptCommand* Wait(TextScript* s, int line, Node second, Params list) {
  Command c = NewCommand(s, line, kCmdWait);
  Add(c.get(), "SECOND", std::move(second));
  c->AppendParams(list.release());
  return c.release();
}

ScriptCommand* Message(TextScript* s, int line, uint8_t code, Text text) {
  Command c = NewCommand(s, line, code);
  Add(c.get(), nullptr, Node(MakeStringNode(text.get())));
  return c.release();
}

ScriptCommand* SubCommand(TextScript* s, int line, uint8_t code, Node word, Params list) {
  int sub = FindSubCommand(code, word->GetText());
  // A negative index must be refused before the cast below, which would turn it into a
  // valid-looking byte.
  if (sub < 0) ThrowScriptError(s, ScriptMessageText(kMsgBadSubCommand), word->GetText());
  Command c = NewCommand(s, line, code, static_cast<uint8_t>(sub));
  c->AppendParams(list.release());
  return c.release();
}

ScriptCommand* Function(TextScript* s, int line, Node name, Params args, bool with_args) {
  Command c = NewCommand(s, line, kCmdFunction);
  Add(c.get(), "_FNAME", std::move(name));
  if (with_args) {
    // As in Call, `arguments` points into the record's own parameter list and owns nothing.
    c->arguments = args.get();
    c->AppendParams(args.release());
  }
  return c.release();
}

// A label becomes an assignment of its own name to @_LastLabel_, so running past it records the
// name and the label has a record to stand on.
void Label(TextScript* s, int line, Node name) {
  std::string label = name->GetText();
  if (s->HasLabel(label)) {
    ThrowScriptError(s, ScriptMessageText(kMsgLabelDefined), label.c_str());
  }
  Node variable(MakeLeafNode(s, kNodeStringVar, "@_LastLabel_", nullptr, nullptr));
  Command c = NewCommand(s, line, kCmdAssign);
  Add(c.get(), nullptr, std::move(variable));
  Add(c.get(), nullptr, Node(MakeStringNode(label)));
  // Pending before the record is emitted, so the label falls on this assignment and a jump to it
  // runs the assignment too.
  s->AddPendingLabel(label);
  Emit(s, std::move(c));
}

// Takes an end label and a label for the next arm. With the counter at 10, the end is 10 and a
// failed JUDGE goes to 11; ELIF and ELSE later replace the 11 on the stack, while the 10 stays
// until the block closes.
ScriptCommand* OpenIf(TextScript* s, int line, Node judge) {
  Reserve(s, 2);
  int end = TakeLabels(s, 2);
  Command c = NewCommand(s, line, kCmdIf);
  Add(c.get(), "JUDGE", std::move(judge));
  Add(c.get(), "LABEL", LabelValue(end + 1));
  Push(s, BlockKind::kIf, end);
  Push(s, BlockKind::kIf, end + 1);
  return c.release();
}

void Elif(TextScript* s, int line, Node judge) {
  RequireIf(s);
  int next = TakeLabels(s, 1);
  // This jump closes the previous arm, so it goes out before the label of the new arm is made
  // pending; otherwise a failed test would land on the jump and leave the block.
  Emit(s, Jump(s, line, Below(s)->label));
  s->AddPendingLabel(LabelName(Top(s)->label));
  Command c = NewCommand(s, line, kCmdIf);
  Add(c.get(), "JUDGE", std::move(judge));
  Add(c.get(), "LABEL", LabelValue(next));
  Emit(s, std::move(c));
  // With 11 as the old label and 12 as `next`, label 11 now stands on the new IF record, and its
  // own failed test goes to 12.
  Top(s)->label = static_cast<uint16_t>(next);
}

void Else(TextScript* s, int line) {
  RequireIf(s);
  int next = TakeLabels(s, 1);
  Emit(s, Jump(s, line, Below(s)->label));
  s->AddPendingLabel(LabelName(Top(s)->label));
  // No record uses the new label as a target; it replaces the one just placed, so that CloseBlock
  // does not place the same label twice.
  Top(s)->label = static_cast<uint16_t>(next);
}

ScriptCommand* OpenWhile(TextScript* s, int line, Node judge) {
  Reserve(s, 1);
  int head = TakeLabels(s, 2);
  Command c = NewCommand(s, line, kCmdWhile);
  Add(c.get(), "JUDGE", std::move(judge));
  Add(c.get(), "LABEL", LabelValue(head + 1));
  // The head label is pending when the record is returned, so the caller must append that record
  // next for the loop to come back to it. The label after it is the exit, used by a failed JUDGE
  // and by Break.
  s->AddPendingLabel(LabelName(head));
  Push(s, BlockKind::kWhile, head);
  return c.release();
}

ScriptCommand* OpenSwitch(TextScript* s, int line, Node judge) {
  Reserve(s, 2);
  // One end label and 64 arm labels are taken at once: starting from 100, the end is 100 and the
  // arms use 101 to 164. Blocks nested inside take their numbers after these.
  int end = TakeLabels(s, 1 + kCaseLabels);
  Command c = NewCommand(s, line, kCmdSwitch);
  Add(c.get(), "JUDGE", std::move(judge));
  Push(s, BlockKind::kCaseChain, end + 1);
  // The SWITCH entry goes on top of its case chain, the order RequireSwitch tests. It keeps a
  // plain pointer to the record so that each CASE can link to it.
  Push(s, BlockKind::kSwitch, end, c.get());
  return c.release();
}

void Case(TextScript* s, int line, Node judge) {
  RequireSwitch(s);
  int label = NextCaseLabel(s);
  ScriptCommand* switch_record = Top(s)->command;
  // Ends the code before this arm with a jump to the end label, so one arm does not run on into
  // the next.
  Emit(s, Jump(s, line, Top(s)->label));
  s->AddPendingLabel(LabelName(label));
  Command c = NewCommand(s, line, kCmdCase);
  Add(c.get(), "JUDGE", std::move(judge));
  // A CASE at label 101 names 102 as its target, which is the label the next arm or the end of the
  // block will place.
  Add(c.get(), "LABEL", LabelValue(label + 1));
  c->linked = switch_record;
  Emit(s, std::move(c));
  Below(s)->label = static_cast<uint16_t>(label + 1);
}

void Default(TextScript* s, int line) {
  RequireSwitch(s);
  // Takes the next label of the chain like a CASE but emits no test, so the CASE before it leads
  // straight into this body.
  int label = NextCaseLabel(s);
  Emit(s, Jump(s, line, Top(s)->label));
  s->AddPendingLabel(LabelName(label));
  Below(s)->label = static_cast<uint16_t>(label + 1);
}

ScriptCommand* OpenInit(TextScript* s, int line) {
  Reserve(s, 1);
  int label = TakeLabels(s, 2);
  Command c = NewCommand(s, line, kCmdInit);
  Push(s, BlockKind::kInit, label);
  return c.release();
}

ScriptCommand* OpenMakeMenu(TextScript* s, int line, Params list) {
  Reserve(s, 1);
  int label = TakeLabels(s, 2);
  Command c = NewCommand(s, line, kCmdMakeMenu);
  c->AppendParams(list.release());
  Push(s, BlockKind::kMakeMenu, label);
  return c.release();
}

ScriptCommand* Break(TextScript* s, int line) {
  OpenBlocks& b = s->Blocks();
  // Searches from the innermost block outward, passing over IF, INIT and menu entries. A WHILE is
  // left by its second label, a SWITCH by its end label, which is its first.
  for (int i = b.count - 1; i >= 0; --i) {
    const BlockEntry& e = b.entries[i];
    if (e.kind == BlockKind::kWhile) return Jump(s, line, e.label + 1).release();
    if (e.kind == BlockKind::kSwitch) return Jump(s, line, e.label).release();
  }
  Fail(s, kMsgNoWhile);
}

ScriptCommand* CloseBlock(TextScript* s, int line) {
  BlockEntry* top = Top(s);
  if (!top) Fail(s, kMsgNoIf);
  OpenBlocks& b = s->Blocks();
  switch (top->kind) {
    case BlockKind::kMakeMenu: --b.count; return NewCommand(s, line, kCmdMenuEnd).release();
    case BlockKind::kInit: --b.count; return NewCommand(s, line, kCmdInitEnd).release();
    case BlockKind::kIf:
      if (!Below(s)) Fail(s, kMsgNoIf);
      // Two labels fall on whatever follows the block: the target of the last failed test and the
      // end that finished arms jump to.
      s->AddPendingLabel(LabelName(top->label));
      s->AddPendingLabel(LabelName(Below(s)->label));
      b.count -= 2;
      return nullptr;
    case BlockKind::kWhile:
      // The jump back to the head goes out before the exit label is pending; the other way round,
      // leaving the loop would land on this jump and start it again.
      Emit(s, Jump(s, line, top->label));
      s->AddPendingLabel(LabelName(top->label + 1));
      --b.count;
      return nullptr;
    case BlockKind::kSwitch:
      if (!Below(s)) Fail(s, kMsgNoIf);
      // The last CASE names this label as its target, so it must exist even when no further arm
      // was written.
      s->AddPendingLabel(LabelName(Below(s)->label));
      s->AddPendingLabel(LabelName(top->label));
      b.count -= 2;
      return nullptr;
    default: Fail(s, kMsgNoIf);
  }
}

ParamEntry* Param(const char* name, Node value) {
  return new ParamEntry(name, value.release());
}

ParamEntry* ListParam(Text name, Node chain) {
  auto* entry = new ParamEntry(name.get(), nullptr);
  // The chain goes to `list` and `value` stays null, which is how the getters tell a list from a
  // single value. It is released only after the entry exists, so a throw there still frees it.
  entry->list = chain.release();
  return entry;
}

ParamEntry* AppendParam(Params list, Params entry) {
  return base::ListAppend(list.release(), entry.release());
}

ExprNode* AppendValue(Node chain, Node value) {
  ExprNode::AppendArgument(chain.get(), value.release());
  return chain.release();
}

ExprNode* Op(TextScript* s, int32_t code, Node left, Node right) {
  return MakeOperatorNode(s, kNodeOperator, code, left.release(), right.release());
}

ExprNode* Substr(TextScript* s, Node a, Node b, Node c) {
  // An operator node has two operand slots, so the third operand is chained behind the second.
  ExprNode::AppendArgument(b.get(), c.release());
  return Op(s, kOpSubstr, std::move(a), std::move(b));
}

ExprNode* Leaf(TextScript* s, uint32_t type, Text text) {
  return MakeLeafNode(s, type, text.get(), nullptr, nullptr);
}

ExprNode* Computed(TextScript* s, uint32_t type, Node name) {
  // The tree that yields the name goes in the left slot; Element and WholeArray rely on finding it
  // there.
  return MakeOperatorNode(s, type, 0, name.release(), nullptr);
}

// The left slot of a computed name is already taken by the name tree, so its index goes to the
// right. A plain variable takes the index on the left and is flagged as indexed. `index` must not
// be null, as its parent link is set here.
ExprNode* Element(Node variable, Node index) {
  ExprNode* v = variable.get();
  if (v->type & kTypeComputedName) {
    v->right = index.release();
    v->right->parent = v;
  } else {
    v->type |= kTypeIndexed;
    v->left = index.release();
    v->left->parent = v;
  }
  return variable.release();
}

ExprNode* WholeArray(Node variable) {
  ExprNode* v = variable.get();
  if (v->type & kTypeComputedName) {
    // Moving the name to the right and emptying the left sets this apart from Element, which keeps
    // the name on the left. For a plain variable the mark is the indexed flag with no index tree.
    v->right = v->left;
    v->left = nullptr;
  } else {
    v->type |= kTypeIndexed;
  }
  return variable.release();
}

ExprNode* Assoc(TextScript* s, Node map_name, Node key) {
  return MakeOperatorNode(s, kNodeAssoc, 0, map_name.release(), key.release());
}

ExprNode* CommandValue(Command record) {
  ExprNode::Value v;
  v.command = record.get();
  auto* node = new ExprNode(kNodeCommandValue, v);
  // Released only once the node exists, so a failed allocation still frees the record.
  record.release();
  return node;
}

}  // namespace vesqua::script::parse
