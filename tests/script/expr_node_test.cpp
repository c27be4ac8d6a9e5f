// Expression nodes, parameter entries and command records: building,
// detaching, freeing and the typed helpers.
#include "script/expr_node.h"

#include <gtest/gtest.h>

#include <climits>

#include "script/context.h"
#include "script/script_command.h"
#include "script/text_script.h"

namespace vesqua::script {
namespace {

// Builds expression trees and command records through their factory functions, then reads back
// links, values, errors and reference counts. A node owns its operands and its chain, so freeing a
// root frees what hangs below it. Names are interned in shared tables that count their users and
// drop an entry with the last one. Tests that end with a lookup expecting null rely on this, so a
// tree left alive under the same name would make them fail.
TEST(ExprNode, IntegerArithmeticNeverTraps) {
  EXPECT_EQ(WrapAdd(INT_MAX, 1), INT_MIN);
  EXPECT_EQ(WrapSub(INT_MIN, 1), INT_MAX);
  // The product is 2^32, whose low 32 bits are all zero.
  EXPECT_EQ(WrapMul(0x10000, 0x10000), 0);
  EXPECT_EQ(WrapNeg(INT_MIN), INT_MIN);
  // The true quotient, 2147483648, does not fit an int and wraps back to INT_MIN; a plain C++
  // division here would be undefined.
  EXPECT_EQ(WrapDiv(INT_MIN, -1), INT_MIN);
  EXPECT_EQ(WrapMod(INT_MIN, -1), 0);
  // Division truncates toward zero and the remainder takes the dividend's sign: -3 * 2 + -1 = -7.
  EXPECT_EQ(WrapDiv(-7, 2), -3);
  EXPECT_EQ(WrapMod(-7, 2), -1);
  EXPECT_EQ(WrapDiv(5, 0), 0);
  EXPECT_EQ(WrapMod(5, 0), 0);
}

TEST(ExprNode, LeavesInternOrCopy) {
  TextScript script;
  ExprNode* var = MakeLeafNode(&script, kNodeIntVar, "abc", nullptr, nullptr);
  // The different spelling must still reach the same symbol, which is kept in upper case. The
  // index node now belongs to this leaf.
  ExprNode* same = MakeLeafNode(&script, kNodeIntElement, "ABC", MakeIntNode(1), nullptr);
  EXPECT_EQ(var->value.symbol, same->value.symbol);
  EXPECT_EQ(var->value.symbol->count, 2u);
  EXPECT_STREQ(var->GetText(), "ABC");
  EXPECT_EQ(same->left->parent, same);
  EXPECT_TRUE(same->HasIndex());
  EXPECT_EQ(same->GetIndex(), same->left);
  ExprNode* text = MakeStringNode("bare");
  EXPECT_STREQ(text->GetText(), "bare");
  EXPECT_TRUE(text->IsStringValued());
  ExprNode* number = MakeIntNode(3);
  try {
    number->GetText();
    ADD_FAILURE();
  } catch (const ScriptError2& e) {
    EXPECT_EQ(e.line, 0);
    EXPECT_EQ(e.message, "式のタイプが違います");
  }
  DeleteExprTreePtr(var);
  // Freeing one of the two users only lowers the count; the entry goes with the second.
  EXPECT_EQ(same->value.symbol->count, 1u);
  DeleteExprTreePtr(same);
  EXPECT_EQ(IdentifierTable().Find("ABC"), nullptr);
  DeleteExprTreePtr(text);
  DeleteExprTreePtr(number);
  EXPECT_EQ(number, nullptr);
}

TEST(ExprNode, ValueKindsOfComputedAndAssociativeNodes) {
  TextScript script;
  ExprNode* key = MakeLeafNode(&script, kNodeStringVar, "K", nullptr, nullptr);
  ExprNode* assoc = MakeOperatorNode(&script, kNodeAssoc, 0, MakeStringNode("M"), key);
  EXPECT_TRUE(assoc->IsStringValued());
  EXPECT_FALSE(assoc->IsIntValued());
  ExprNode* computed = MakeOperatorNode(&script, kNodeComputedInt, 0, MakeStringNode("n"), nullptr);
  // The name expression is an operand, not an array index, so HasIndex must tell the two apart.
  EXPECT_FALSE(computed->HasIndex());
  EXPECT_TRUE(computed->IsIntValued());
  delete assoc;
  delete computed;
}

TEST(ExprNode, ArgumentChainsDetachAndFree) {
  ExprNode* head = MakeIntNode(1);
  ExprNode* b = MakeIntNode(2);
  ExprNode* c = MakeIntNode(3);
  ExprNode::AppendArgument(head, b);
  ExprNode::AppendArgument(head, c);
  EXPECT_EQ(head->next, b);
  EXPECT_EQ(b->next, c);
  // The parent of a chained argument is the head of the chain, not the node before it.
  EXPECT_EQ(c->parent, head);
  EXPECT_EQ(ExprNode::DetachChild(head, b), 1);
  EXPECT_EQ(head->next, c);
  EXPECT_EQ(b->parent, nullptr);
  EXPECT_EQ(ExprNode::DetachChild(head, nullptr), 0);
  head->SetInt(9);  // frees the chain
  EXPECT_EQ(head->next, nullptr);
  EXPECT_EQ(head->value.integer, 9);
  // Detaching made b the caller's to delete, while c was still in the chain that SetInt freed.
  delete b;
  delete head;
}

TEST(ExprNode, LongChainsAreFreedWithoutRecursion) {
  TextScript script;
  ExprNode* sum = MakeLeafNode(&script, kNodeIntVar, "A", nullptr, nullptr);
  for (int i = 0; i < 200000; ++i) {
    // The operands are variables because constants would be folded into a single node. The old sum
    // becomes the new left operand, so the tree ends 200000 operators deep.
    sum = MakeOperatorNode(&script, kNodeOperator, kOpAdd, sum,
                           MakeLeafNode(&script, kNodeIntVar, "A", nullptr, nullptr));
  }
  DeleteExprTreePtr(sum);
  EXPECT_EQ(IdentifierTable().Find("A"), nullptr);
}

TEST(ExprNode, FoldingDivisionByZeroFreesItsOperands) {
  TextScript script;
  script.Compile("", "t.txt");  // a lexer line to report
  try {
    // Both operands are constants, so the division happens while the node is being built. The
    // throw leaves the caller without a pointer to either operand.
    MakeOperatorNode(&script, kNodeOperator, kOpMod, MakeIntNode(1), MakeIntNode(0));
    ADD_FAILURE();
  } catch (const ScriptError2& e) {
    EXPECT_EQ(e.message, "0015: ゼロで割り算をしました");
    EXPECT_EQ(e.line, 1);
  }
}

TEST(CommandRecord, ParametersAndOwnedValues) {
  TextScript script;
  auto* inner = script.CreateCommand();
  ExprNode::Value v;
  v.command = inner;
  auto* command = script.CreateCommand();
  command->AddParam("mode", MakeIntNode(1));
  command->AddParam(nullptr, new ExprNode(kNodeCommandValue, v));
  command->AddParam("MODE", MakeIntNode(2));
  // With duplicate names the first entry wins, hence 1 and not 2. Lookup does not convert case, so
  // it needs the stored upper-case form.
  EXPECT_EQ(command->FindParam("MODE")->value->value.integer, 1);
  EXPECT_EQ(command->FindParam("mode"), nullptr);
  EXPECT_EQ(command->params->name, command->params->next->next->name);
  EXPECT_EQ(command->params->name->count, 2u);
  // Deleting the record frees its trees, the command value's record with
  // them (ASan reports a leak otherwise).
  delete command;
  EXPECT_EQ(ParamNameTable().Find("MODE"), nullptr);
}

TEST(CommandRecord, ListParameterHasNoValue) {
  TextScript script;
  script.Compile("FLAG ON=[1, 2, 3]\n", "t.txt");
  ParamEntry* on = script.FirstCommand()->FindParam("ON");
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->value, nullptr);
  int n = 0;
  for (ExprNode* e = on->list; e; e = e->next) EXPECT_EQ(e->value.integer, ++n);
  // Without this check, a list that is empty or cut short would pass the loop above.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(on->list->next->parent, on->list);
}

}  // namespace
}  // namespace vesqua::script
