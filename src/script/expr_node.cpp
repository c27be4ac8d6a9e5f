// Expression nodes: building, folding, detaching and freeing.
#include "script/expr_node.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "script/detail/node_pool.h"
#include "script/script_command.h"
#include "script/script_error.h"
#include "script/text_script.h"

namespace vesqua::script {

// Builds expression trees, folds constant operators while building, and takes trees apart again.
// The wrapping arithmetic serves both folding and run-time evaluation, so a constant expression
// gives what the same expression on variables would. Operands handed to a builder belong to the
// new node, with parent links set as they are attached. Deleting a node frees its value and
// argument chain first and then its children, working through a list so that depth costs no stack.
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// Computed unsigned, where wrapping is defined in C++; signed overflow is not. -2147483648 - 1
// gives 2147483647.
int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// The smallest value has no positive counterpart and comes back unchanged.
int32_t WrapNeg(int32_t a) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}
int32_t WrapDiv(int32_t a, int32_t b) {
  if (b == 0) return 0;
  // The quotient of INT_MIN and -1 does not fit 32 bits and can trap, so -1 goes through the
  // wrapping negation. Otherwise the division truncates: -7 / 2 is -3.
  if (b == -1) return WrapNeg(a);
  return a / b;
}
int32_t WrapMod(int32_t a, int32_t b) {
  // -1 is taken out for the same reason as in WrapDiv; its remainder is 0 for any dividend.
  // Elsewhere the sign follows the dividend: -7 % 3 is -1.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

void* ExprNode::operator new(size_t size) {
  return NodePool::New(PoolFor<ExprNode>(), size);
}

void ExprNode::operator delete(void* block, size_t size) {
  NodePool::Delete(PoolFor<ExprNode>(), block, size);
}

namespace {

// Deletes detached nodes without recursion, so a long operator chain
// cannot exhaust the stack.
void DeleteNodes(std::vector<ExprNode*> pending) {
  while (!pending.empty()) {
    ExprNode* n = pending.back();
    pending.pop_back();
    for (ExprNode* child : {n->left, n->right, n->next}) {
      if (child) pending.push_back(child);
    }
    // The children are already queued, so the links are cleared before the delete; otherwise the
    // destructor would free the same nodes again.
    n->left = n->right = n->next = nullptr;
    delete n;
  }
}

}  // namespace

// The parent's link to this node is not touched here, so a node still in a tree has to be detached
// before it is deleted.
ExprNode::~ExprNode() {
  DeleteTree();
}

void ExprNode::AppendArgument(ExprNode* node, ExprNode* argument) {
  ExprNode* last = node;
  while (last->next) last = last->next;
  last->next = argument;
  // The parent is the head of the chain, not the argument before it, so DetachChild can be given
  // node->parent and walk from there.
  argument->parent = node;
}

int ExprNode::DetachChild(ExprNode* node, ExprNode* child) {
  if (!child) return 0;
  if (node) {
    if (node->left == child) node->left = nullptr;
    if (node->right == child) node->right = nullptr;
    for (ExprNode* n = node; n; n = n->next) {
      if (n->next == child) {
        // Only the child leaves the chain: taking B out of A, B, C leaves A, C, and B's own next
        // is cleared so that deleting it does not take C along.
        n->next = child->next;
        child->next = nullptr;
        break;
      }
    }
  }
  child->parent = nullptr;
  return 1;
}

const char* ExprNode::GetText() const {
  if (type & kTypeInterned) return value.symbol ? value.symbol->name.c_str() : "";
  if (type & kTypeOwnedText) return value.text ? value.text : "";
  throw ScriptError2("式のタイプが違います", 0);
}

// The ownership bits of the type word say which union member is live, so the value must be
// released before the type is reset. Types with none of these bits, such as integers and
// operators, have nothing to release.
void ExprNode::FreeValue() {
  if (type & kTypeInterned) {
    ReleaseSymbol(value.symbol);
  } else if (type & kTypeOwnedText) {
    std::free(value.text);
  } else if (type & kTypeOwnedObject) {
    delete value.command;
  }
  std::vector<ExprNode*> chain;
  for (ExprNode* n = next; n;) {
    // Each argument is cut loose before being queued, so that DeleteNodes meets it once and not
    // again through its neighbour's next.
    ExprNode* after = n->next;
    n->next = nullptr;
    n->parent = nullptr;
    chain.push_back(n);
    n = after;
  }
  next = nullptr;
  type = kNodeInt;
  value.integer = 0;
  // Runs last, when this node is already a plain integer 0 without a chain.
  DeleteNodes(std::move(chain));
}

void ExprNode::DeleteTree() {
  FreeValue();
  std::vector<ExprNode*> children;
  for (ExprNode* child : {left, right}) {
    if (!child) continue;
    child->parent = nullptr;
    children.push_back(child);
  }
  left = right = nullptr;
  DeleteNodes(std::move(children));
}

void ExprNode::SetInt(int32_t v) {
  FreeValue();
  value.integer = v;
}

void DeleteExprTree(ExprNode* node) {
  if (!node) return;
  // Detached first so that the parent, or the chain the node sits in, keeps no pointer to what is
  // being emptied.
  ExprNode::DetachChild(node->parent, node);
  node->DeleteTree();
}

void DeleteExprTreePtr(ExprNode*& node) {
  if (!node) return;
  ExprNode::DetachChild(node->parent, node);
  delete node;
  node = nullptr;
}

ExprNode* MakeIntNode(int32_t v) {
  ExprNode::Value value;
  value.integer = v;
  return new ExprNode(kNodeInt, value);
}

ExprNode* MakeStringNode(std::string_view text) {
  // A string_view need not end in a NUL, which StrDup relies on, so the text goes through a
  // std::string.
  std::string copy(text);
  ExprNode::Value value;
  value.text = StrDup(copy.c_str());
  return new ExprNode(kNodeString, value);
}

namespace {

void Attach(ExprNode* node, ExprNode* left, ExprNode* right) {
  node->left = left;
  node->right = right;
  if (left) left->parent = node;
  if (right) right->parent = node;
}

// Folds two integer constants; false for the codes that are not folded.
bool FoldInts(TextScript* script, int32_t code, int32_t a, int32_t b, int32_t* out) {
  switch (code) {
    case kOpAdd: *out = WrapAdd(a, b); return true;
    case kOpSub: *out = WrapSub(a, b); return true;
    case kOpMul: *out = WrapMul(a, b); return true;
    case kOpDiv:
    case kOpMod:
      // Raised while the tree is being built, so a constant division by zero stops the parse even
      // if the statement would not run.
      if (b == 0) ThrowScriptError(script, "%s", ScriptMessageText(kMsgDivideByZero));
      *out = code == kOpDiv ? WrapDiv(a, b) : WrapMod(a, b);
      return true;
    case kOpEq: *out = a == b; return true;
    case kOpNe: *out = a != b; return true;
    case kOpGt: *out = a > b; return true;
    case kOpGe: *out = a >= b; return true;
    case kOpLt: *out = a < b; return true;
    case kOpLe: *out = a <= b; return true;
    case kOpAnd: *out = a != 0 && b != 0; return true;
    case kOpOr: *out = a != 0 || b != 0; return true;
    default: return false;
  }
}

// The folded constant, or null when the operator stays.
ExprNode* Fold(TextScript* script, int32_t code, ExprNode* left, ExprNode* right) {
  // A single constant operand folds only for negation and logical not: negating 5 leaves one node
  // holding -5. Other one-operand codes, such as kOpRandom, must stay for run time.
  if (left && !right && left->IsIntConst()) {
    if (code == kOpNeg) return MakeIntNode(WrapNeg(left->value.integer));
    if (code == kOpNot) return MakeIntNode(left->value.integer == 0);
    return nullptr;
  }
  if (!left || !right) return nullptr;
  // Codes above kOpOr are functions such as kOpPast, which keep their operator node even with
  // constant operands.
  if (left->IsIntConst() && right->IsIntConst() && code <= kOpOr) {
    int32_t v = 0;
    if (!FoldInts(script, code, left->value.integer, right->value.integer, &v)) return nullptr;
    return MakeIntNode(v);
  }
  if (left->IsStringConst() && right->IsStringConst()) {
    const char* a = left->value.text ? left->value.text : "";
    const char* b = right->value.text ? right->value.text : "";
    // Uses the same comparison as EvalOperator, so folded and evaluated string tests agree.
    if (code == kOpStrEq) return MakeIntNode(EqualNoCase(a, b));
    if (code == kOpStrNe) return MakeIntNode(!EqualNoCase(a, b));
    if (code == kOpConcat) return MakeStringNode(std::string(a) + b);
  }
  return nullptr;
}

}  // namespace

ExprNode* MakeLeafNode(TextScript* /*script*/, uint32_t type, const char* text, ExprNode* left,
                       ExprNode* right) {
  ExprNode::Value value;
  if (type & kTypeInterned) {
    value.symbol = IdentifierTable().Intern(text ? text : "");
  } else {
    value.text = StrDup(text ? text : "");
  }
  auto* node = new ExprNode(type, value);
  Attach(node, left, right);
  return node;
}

// The operands are consumed on each path: attached to the new node, or deleted when folding
// succeeds or something throws. The caller must not use them afterwards.
ExprNode* MakeOperatorNode(TextScript* script, uint32_t type, int32_t value, ExprNode* left,
                           ExprNode* right) {
  if (type == kNodeOperator) {
    ExprNode* folded = nullptr;
    try {
      folded = Fold(script, value, left, right);
    } catch (...) {
      delete left;
      delete right;
      throw;
    }
    // The result is a node of its own, so the operands can go: 2 + 3 leaves a single constant 5,
    // which can fold again with the next operator.
    if (folded) {
      delete left;
      delete right;
      return folded;
    }
  }
  ExprNode::Value v;
  v.integer = value;
  ExprNode* node;
  // If the node cannot be allocated, nothing else owns the operands yet.
  try {
    node = new ExprNode(type, v);
  } catch (...) {
    delete left;
    delete right;
    throw;
  }
  Attach(node, left, right);
  return node;
}

}  // namespace vesqua::script
