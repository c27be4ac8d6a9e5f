// The dispatch built from the families of the central list.
#include "game/command_dispatch.h"

#include "game/context.h"

namespace vesqua::game {

// Each family's function, declared from the central list.
#define GAME_FAMILY(function) CommandFamily function();
#include "game/commands/command_families.inc"
#undef GAME_FAMILY

// Fills a table of handlers by code and sub-command, and a list of event rows, from the command
// families. Command rows pass through AddRow, where the first to claim a slot keeps it and later
// claims become conflict texts; event rows are copied as they come, duplicates included.
// ActiveDispatch picks the dispatch in use.
CommandDispatch::CommandDispatch(std::span<const CommandFamily> families) {
  for (const CommandFamily& family : families) {
    for (const GameCommandRow& row : family.commands) AddRow(row);
    for (const GameEventRow& row : family.events) events_.push_back(row);
  }
}

void CommandDispatch::AddRow(const GameCommandRow& row) {
  const bool any = row.sub_command == kAnySubCommand;
  if (!any && (row.sub_command < 0 || row.sub_command >= kSubCommandSlots)) {
    conflicts_.push_back(std::string(row.statement) + ": no such sub-command");
    return;
  }
  // A row for any sub-command claims slots 0 to 15. With slot 0 taken it still fills 1 to 15 and
  // leaves one conflict text, naming the last owner met.
  const int first = any ? 0 : row.sub_command;
  const int last = any ? kSubCommandSlots - 1 : row.sub_command;
  const char* taken = nullptr;
  for (int sub = first; sub <= last; ++sub) {
    if (const char* owner = owners_[row.code][sub]) {
      taken = owner;
      continue;
    }
    owners_[row.code][sub] = row.statement;
    handlers_[row.code][sub] = row.handler;
  }
  if (taken) conflicts_.push_back(std::string(row.statement) + ": " + taken);
}

std::vector<const GameEventRow*> CommandDispatch::Events(int code) const {
  std::vector<const GameEventRow*> rows;
  for (const GameEventRow& row : events_) {
    // The pointers lead into events_, which nothing appends to after the constructor.
    if (row.code == code) rows.push_back(&row);
  }
  return rows;
}

std::span<const CommandFamily> GameFamilies() {
  // clang-format off
  static const CommandFamily kFamilies[] = {
#define GAME_FAMILY(function) function(),
#include "game/commands/command_families.inc"
#undef GAME_FAMILY
  };
  // clang-format on
  return kFamilies;
}

const CommandDispatch& GameDispatch() {
  // Never deleted, so it outlasts the destruction of other statics at exit.
  static const CommandDispatch* dispatch = new CommandDispatch(GameFamilies());
  return *dispatch;
}

const CommandDispatch& ActiveDispatch() {
  const CommandDispatch* set = Context().dispatch;
  return set ? *set : GameDispatch();
}

}  // namespace vesqua::game
