// The codes of the messages nodes send one another through OnMessage, with
// what their two pointer-sized arguments carry.
#pragma once

#include <cstdint>

namespace vesqua::scene {

enum NodeMessage : uint32_t {
  kMsgCount = 0,             // a: uint32_t* counter, incremented once per node of the subtree
  kMsgAttached = 1,          // sent by AddChild to the new child; (0, 0)
  kMsgDestroyed = 2,         // sent by Destroy to the node itself; (0, 0)
  kMsgRunUpdate = 0x4001,    // run the update callback now; answers 0
  kMsgParentState = 0x4002,  // a: Matrix4** out, b: TransformParams* out; answers 0
  kMsgCompose = 0x4003,      // a: Matrix4* in/out, b: TransformParams* in/out; answers 0
  kMsgHitTest = 0x4004,      // a: Point* in/out, b: uint32_t* hit flag out; answers 1 on a hit
  kMsgReportDirty = 0x4065,  // a: ScreenRootBase*, b: DirtyRectList*
  kMsgCommit = 0x4066,       // (0, 0): the drawn state becomes the old state
  kMsgInvalidate = 0x4067,   // a: change bits (1 moved, 16 shown or hidden)
  kMsgAddDirty = 0x4068,     // a: const base::Rect* in screen coordinates
  kMsgRepaint = 0x4069,      // a: const base::Rect*, b: StripTarget* (may be null)
  kMsgSetFrames = 0x406A,    // a: const AnimFrame*, b: frame count
  kMsgStartAnim = 0x406B,    // a: loop mode, b: speed in thousandths
  kMsgStopAnim = 0x406C,     // (0, 0)
};

}  // namespace vesqua::scene
