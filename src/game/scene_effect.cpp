// The list of effects in progress.
#include "game/scene_effect.h"

#include <utility>

namespace vesqua::game {

EffectId EffectList::Add(std::unique_ptr<SceneEffect> effect) {
  const EffectId id = next_id_++;
  effects_.push_back(Entry{id, std::move(effect)});
  return id;
}

SceneEffect* EffectList::Find(EffectId id) const {
  for (const Entry& entry : effects_) {
    if (entry.id == id) return entry.effect.get();
  }
  return nullptr;
}

void EffectList::Finish(EffectId id) {
  for (auto it = effects_.begin(); it != effects_.end(); ++it) {
    if (it->id != id) continue;
    // Out of the list first: a Finish that looks the list up finds it gone.
    std::unique_ptr<SceneEffect> effect = std::move(it->effect);
    effects_.erase(it);
    if (effect) effect->Finish();
    return;
  }
}

void EffectList::FinishAll() {
  while (!effects_.empty()) Finish(effects_.back().id);
}

}  // namespace vesqua::game
