// The effects in progress on the game's scene (transitions, fades): each
// owns what it made, and can be brought to its end state at once, so that
// neither a request that unwinds a wait nor the end of a run leaves half an
// effect on the screen or anything it made behind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vesqua::game {

class SceneEffect {
 public:
  virtual ~SceneEffect() = default;  // releases what the effect made and still owns
  // Puts the scene in the effect's end state without waiting: no frame
  // passes, no fiber switches and nothing is thrown (it runs while an
  // exception unwinds). Called at most once, then the effect is deleted.
  virtual void Finish() = 0;
};

using EffectId = uint64_t;

class EffectList {
 public:
  EffectList() = default;
  EffectList(const EffectList&) = delete;
  EffectList& operator=(const EffectList&) = delete;
  ~EffectList() { FinishAll(); }

  // Takes the effect; answers its id (never 0, never handed out twice).
  EffectId Add(std::unique_ptr<SceneEffect> effect);
  // The effect, or null once it is gone.
  SceneEffect* Find(EffectId id) const;
  // Finishes and deletes the effect; nothing when it is gone.
  void Finish(EffectId id);
  // Finishes and deletes every effect, the newest first.
  void FinishAll();
  size_t Size() const { return effects_.size(); }

 private:
  struct Entry {
    EffectId id;
    std::unique_ptr<SceneEffect> effect;
  };
  std::vector<Entry> effects_;
  EffectId next_id_ = 1;
};

// A command's hold on its effect across its waits: the effect goes into the
// list at once, and however the command is left (its end, a request, an
// error, its thread dropped) the effect is finished, unless the list
// finished it before (the end of the run).
class EffectGuard {
 public:
  EffectGuard(EffectList& list, std::unique_ptr<SceneEffect> effect)
      : list_(list), id_(list.Add(std::move(effect))) {}
  ~EffectGuard() { list_.Finish(id_); }
  EffectGuard(const EffectGuard&) = delete;
  EffectGuard& operator=(const EffectGuard&) = delete;

  // The effect as its concrete type; null once it is gone.
  template <class T>
  T* Get() const {
    return static_cast<T*>(list_.Find(id_));
  }
  // The command ran the effect to its end: finished and deleted now.
  void Finish() { list_.Finish(id_); }

 private:
  EffectList& list_;
  EffectId id_;
};

}  // namespace vesqua::game
